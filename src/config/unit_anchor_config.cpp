// Keeps the library target non-empty until its units arrive.
namespace zel { [[maybe_unused]] static const int config_unit = 0; }
