// Keeps the library target non-empty until its units arrive.
namespace zel { [[maybe_unused]] static const int database_fb_unit = 0; }
