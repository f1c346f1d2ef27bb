// Keeps the library target non-empty until its units arrive.
namespace zel { [[maybe_unused]] static const int export_unit = 0; }
