#include "export/export_run.h"

#include <exception>
#include <string>

#include "database/fb/fb.h"
#include "export/com_data_exp.h"
#include "export/xml_save_doc.h"
#include "platform/message_seam.h"

namespace zel {

bool IsNoticeCode(int code) { return code == 6 || code == 16; }

int RunExport(TComDataExport& exporter, const std::function<void()>& beforeBox) {
  auto box = [&](const std::string& text, MsgKind kind) {
    if (beforeBox) beforeBox();
    Messages().MessageDlg(text, kind, MsgButtons::OK);
  };
  try {
    TXmlSaveDoc doc("1.0", "Shift_JIS");
    doc.SpoolBeside(exporter.ExportFile);
    exporter.SetSystemNode(doc);
    exporter.SetBasicNode(doc);
    exporter.ExportData(doc);
    doc.SaveToFile(exporter.ExportFile);
    return erWritten;
  } catch (const EDataExportError& e) {
    const std::string text = e.Message() + "\r" + e.Detail + "\r";
    if (IsNoticeCode(e.Code)) {
      box(text, MsgKind::Information);
      return erNotice;
    }
    box(text, MsgKind::Error);
    return erFailed;
  } catch (const fb::EIBError& e) {
    // A database error outside the builder's own handling (for example while the envelope
    // is written) must never pass as success.
    box("中間ファイルの作成中にデータベースエラーが発生しました。\r" + e.Message() + "\r",
        MsgKind::Error);
    return erFailed;
  } catch (const std::exception& e) {
    box("中間ファイルの作成中にエラーが発生しました。\r" + std::string(e.what()) + "\r",
        MsgKind::Error);
    return erFailed;
  } catch (...) {
    // Whatever else escapes the steps is a failure too; the unsaved document is dropped.
    box("中間ファイルの作成中にエラーが発生しました。\r", MsgKind::Error);
    return erFailed;
  }
}

}  // namespace zel
