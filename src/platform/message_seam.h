#pragma once
// Every message box of the system goes through this one seam: the platform-style message
// dialog and the multi-line TMessageBox2 record. The window layer installs a Qt
// implementation; tests install a scripted one; the headless command prints to stderr.
#include <array>
#include <cstdint>
#include <string>

namespace zel {

enum class MsgKind { Error, Warning, Information, Confirmation };
enum class MsgButtons { OK, YesNo, OKCancel, Yes };

// Modal results, numbered as the platform numbers them.
enum MsgResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
  mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

struct TMessage2Line {
  std::string text;
  uint32_t colour = 0;  // 0 is black; 0x00BBGGRR as the platform stores colours
  std::string link;     // non-empty: the line opens this address
};

struct TMessage2InfoRec {
  int32_t number = 0;   // 0: the record's own texts
  uint8_t kind = 0;     // 0 warning, 1 error, 2 information, 3 confirmation
  uint16_t buttons = 0; // bit n shows button n of the button table
  std::string caption;
  std::array<TMessage2Line, 10> lines;
  int32_t agreeMode = 0;
  std::string agreeCaption;
  bool agreeResult = false;
};

// Prepares a record for a kind: caption and buttons by kind, empty lines, no agree box.
void PrepareMessage2Info(TMessage2InfoRec& rec, int kind);

class IMessageSeam {
 public:
  virtual ~IMessageSeam() = default;
  // The platform-style dialog; "\r" in text is a line break. Returns a MsgResult.
  virtual int MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons,
                         const std::string& caption = {}) = 0;
  // The multi-line box; returns the modal result and stores the agree result in rec.
  virtual int MessageBox2(TMessage2InfoRec& rec) = 0;
};

// The application-wide seam. Until one is installed, boxes print to stderr and
// confirmations answer No/Cancel (what the headless command wants).
IMessageSeam& Messages();
// Installs a seam (not owned); nullptr restores the stderr one.
void SetMessages(IMessageSeam* seam);

// The stderr seam: prints "kind: text" lines and answers No/Cancel to confirmations.
class StderrMessageSeam : public IMessageSeam {
 public:
  int MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons, const std::string& caption = {}) override;
  int MessageBox2(TMessage2InfoRec& rec) override;
};

const char* MsgKindName(MsgKind kind);

}  // namespace zel
