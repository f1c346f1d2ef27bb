/*
 * Implements both splitters. SplitText walks the text collecting quoted or bare items between
 * delimiters, and SplitWidth cuts its CP932 bytes into windows and converts each piece back. Each
 * split starts with Clear and ends by setting Count from Items, which it never leaves empty.
 */
#include "database/moji_bunkatu.h"

#include "database/sjis.h"
#include "database/sjis_text.h"

namespace zel {
namespace {
bool IsBlank(char c) { return c >= 0x01 && c <= 0x20; }
}  // namespace

void TMojiBunkatu::Create() {
  Delimiter = ',';
  Clear();
}

void TMojiBunkatu::Clear() {
  Items.clear();
  Count = 0;
}

std::string TMojiBunkatu::GetItem(int index) const {
  if (index < 0 || index >= Count) return {};
  return Items[static_cast<std::size_t>(index)];
}

// Walks the UTF-8 text: every byte of a multi-byte character is 0x80 or above, so neither
// the delimiter nor a blank can be taken from inside a character.
void TMojiBunkatu::SplitText(std::string_view text) {
  Clear();
  if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::size_t p = 0;
  const std::size_t end = text.size();
  while (p < end && IsBlank(text[p])) ++p;
  while (p < end) {
    std::string item;
    // A doubled quote stands for one quote, and an unclosed quote takes the rest of the text:
    // "a""b",c gives a"b and c.
    if (text[p] == '"') {
      ++p;
      while (p < end) {
        if (text[p] == '"') {
          if (p + 1 < end && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const std::size_t start = p;
      while (p < end && !IsBlank(text[p]) && text[p] != Delimiter) ++p;
      item.assign(text.substr(start, p - start));
    }
    Items.push_back(std::move(item));
    while (p < end && IsBlank(text[p])) ++p;
    // Each delimiter ends one item. "a,,b" gives a, an empty item and b. A delimiter as the very
    // last byte adds a trailing empty item.
    if (p < end && text[p] == Delimiter) {
      if (p + 1 == end) Items.emplace_back();
      do ++p;
      while (p < end && IsBlank(text[p]));
    }
  }
  if (Items.empty()) Items.emplace_back();
  Count = static_cast<int>(Items.size());
}

void TMojiBunkatu::SplitWidth(std::string_view text, int width) {
  Clear();
  if (width < 2) width = 2;  // a one-byte piece could never hold a double-byte character
  const std::string bytes = sjis::ToSjis(text);
  const std::size_t len = bytes.size();
  std::size_t start = 1;  // positions from 1, as IsLeadByteAt counts them
  while (start <= len) {
    const std::size_t last = start + static_cast<std::size_t>(width) - 1;
    // Take width 4 over the bytes a, b, c, X1, X2, where X1 is a lead byte. The window ends on X1,
    // so this piece is abc and X1 X2 start the next one.
    std::size_t piece = sjis::IsLeadByteAtBytes(bytes, static_cast<int>(std::min(last, len)))
                            ? static_cast<std::size_t>(width) - 1
                            : static_cast<std::size_t>(width);
    // Clips the last piece to the bytes left. A width of at least 2 keeps every piece non-empty,
    // so the loop always advances.
    piece = std::min(piece, len - start + 1);
    Items.push_back(sjis::FromSjis(bytes.substr(start - 1, piece)));
    start += piece;
  }
  if (Items.empty()) Items.emplace_back();
  Count = static_cast<int>(Items.size());
}

}  // namespace zel
