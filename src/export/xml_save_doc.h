#pragma once
// The intermediate-file writer. It streams: elements go out in the order they are added
// (to a spool file in the temp folder, or beside the target when the caller names it in
// advance), so a register of any size never sits in memory as a tree. Names and values pass through EscapeText on the way in and the
// serialiser escapes them once more, so R&D is written as R&amp;amp;D. Texts are UTF-8
// inside and Shift_JIS (code page 932) in the file. SaveToFile writes the file in one
// step: a temporary file beside the target, flushed and renamed into place.
#include <cstdint>
#include <stdexcept>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/atomic_file.h"
#include "schedules/xml_doc.h"

typedef struct _xmlTextWriter* xmlTextWriterPtr;

namespace zel {

// The file could not be written (missing folder, no access, disk full) or the spool failed.
class EXmlSaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TXmlSaveDoc : public IXmlDoc {
 public:
  // Starts the document: declaration with this version and encoding, and standalone only
  // when that text is not empty. Shift_JIS (and its other names) is written as code page 932.
  // Throws EXmlSaveError when the spool cannot be made, std::invalid_argument for an
  // unknown encoding.
  TXmlSaveDoc(const std::string& version, const std::string& encoding, const std::string& standalone = {});
  ~TXmlSaveDoc() override;  // an unsaved document is lost
  TXmlSaveDoc(const TXmlSaveDoc&) = delete;
  TXmlSaveDoc& operator=(const TXmlSaveDoc&) = delete;

  // Makes element `name` (with an xmlns attribute when ns is not empty) the document
  // element. Once only; std::logic_error otherwise.
  XmlNode CreateRoot(const std::string& name, const std::string& ns = {});
  // Appends an element under parent (0 = the document element). The parent must still be
  // open: adding under an element whose later sibling, or a later sibling of an ancestor,
  // has been started throws std::logic_error.
  XmlNode AddNode(XmlNode parent, const std::string& name, const std::string& attrName = {},
                  const std::string& attrValue = {}) override;
  // Appends a finished element with text content (empty text: an element without characters).
  // parent 0 is a caller error (std::logic_error).
  void AddTextNode(XmlNode parent, const std::string& name, const std::string& text,
                   const std::string& attrName = {}, const std::string& attrValue = {}) override;
  // & < > " ' become &amp; &lt; &gt; &quot; &apos; ("&" first).
  static std::string EscapeText(const std::string& text);
  // Names the file the document will be saved to, before anything is added: the document
  // is then spooled beside it and saving to that name only renames the spool into place,
  // instead of copying a large file once more. Ignored once the document has begun, or when
  // the folder cannot take a file now (the save then reports it as usual).
  void SpoolBeside(const std::string& fileName);

  // Closes the document and writes it to fileName, replacing an existing file only with a
  // complete one. Throws EXmlSaveError; then neither a new nor a partial file is left and an
  // existing file is unchanged. Adding after a save throws std::logic_error.
  void SaveToFile(const std::string& fileName);

 private:
  size_t OpenIndex(XmlNode parent) const;
  void CloseAbove(size_t index);
  void Check(int rc, const char* what);
  std::string Prepare(const std::string& text);  // escaped and made encodable
  bool OpenSpool();
  void WriteAttribute(const std::string& name, const std::string& value);
  int WriteSpool(const char* buf, int len);
  void Finish();

  xmlTextWriterPtr writer_ = nullptr;
  int spool_ = -1;                      // anonymous spool in the temp folder
  std::unique_ptr<TAtomicFile> beside_;  // or the temporary file beside the named target
  std::string besideTarget_;
  std::unordered_map<std::string, std::string> encodable_;  // recent non-ASCII texts, made encodable
  int spoolErrno_ = 0;
  bool cp932_ = false;
  bool finished_ = false;
  XmlNode root_ = 0;
  XmlNode nextId_ = 1;
  std::vector<XmlNode> open_;  // handles of the open elements, document element first

  friend int XmlSpoolWrite(void* ctx, const char* buf, int len);
};

}  // namespace zel
