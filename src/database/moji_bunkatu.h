#pragma once
// TMojiBunkatu cuts a text into pieces, at a delimiter (version texts such as "12.0.0")
// or into pieces of at most a byte width (names printed on narrow form lines), and hands
// the pieces out by index. One class serves both uses.
#include <string>
#include <string_view>
#include <vector>

namespace zel {

using TMojiArray = std::vector<std::string>;

class TMojiBunkatu {
 public:
  TMojiBunkatu() { Create(); }

  // Delimiter := ","; Clear.
  void Create();
  // Count := 0 and Items emptied.
  void Clear();
  // The piece at index (from 0); "" for an index outside 0 .. Count-1.
  std::string GetItem(int index) const;
  // Splits at Delimiter with the double quote as quote character; spaces and control
  // characters separate items as the delimiter does. An empty text gives one empty item.
  void SplitText(std::string_view text);
  // Splits into pieces of at most `width` CP932 bytes without cutting a double-byte
  // character; a width below 2 is taken as 2. An empty text gives one empty piece.
  void SplitWidth(std::string_view text, int width);

  char Delimiter = ',';
  TMojiArray Items;
  int Count = 0;
};

}  // namespace zel
