// Keeps the library target non-empty until its units arrive.
namespace zel { [[maybe_unused]] static const int selection_ui_unit = 0; }
