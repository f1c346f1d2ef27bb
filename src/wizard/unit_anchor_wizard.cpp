// Keeps the library target non-empty until its units arrive.
namespace zel { [[maybe_unused]] static const int wizard_unit = 0; }
