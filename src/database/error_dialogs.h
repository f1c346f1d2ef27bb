#pragma once
// The framework's two plain error boxes, shown through the message seam.
#include <string>

#include "platform/message_seam.h"

namespace zel {

// Shows message and, when detail is not empty, a blank line, "[詳細情報]", a line break
// and detail; one OK button. Nothing is shown when both are empty.
void ShowErrorDetail(const std::string& message, const std::string& detail, MsgKind kind = MsgKind::Error);

// Cuts text at its first "//", splits the rest at every "," and shows the items one a
// line, each followed by a line break; one OK button.
void ShowCommaLines(const std::string& text, MsgKind kind = MsgKind::Error);

}  // namespace zel
