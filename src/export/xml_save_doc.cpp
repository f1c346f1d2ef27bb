#include "export/xml_save_doc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libxml/encoding.h>
#include <libxml/xmlwriter.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "database/sjis.h"
#include "platform/atomic_file.h"
#include "platform/os.h"
#include "platform/profile_file.h"

namespace zel {

int XmlSpoolWrite(void* ctx, const char* buf, int len) { return static_cast<TXmlSaveDoc*>(ctx)->WriteSpool(buf, len); }

namespace {

int SpoolClose(void*) { return 0; }  // the spool belongs to the document

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

bool IsShiftJisName(const std::string& enc) {
  for (const char* n : {"Shift_JIS", "Shift-JIS", "SJIS", "CP932", "Windows-31J", "MS_Kanji"})
    if (SameTextAscii(enc, n)) return true;
  return false;
}

}  // namespace

TXmlSaveDoc::TXmlSaveDoc(const std::string& version, const std::string& encoding, const std::string& standalone) {
  xmlCharEncodingHandlerPtr handler = nullptr;
  cp932_ = IsShiftJisName(encoding);
  // Code page 932 is made by our own codec before the text reaches libxml2, and the output
  // buffer passes the bytes through: libxml2's own "Shift_JIS" is the strict JIS table
  // (backslash becomes yen, ～ and ① become references), and converting the whole file a
  // second time inside libxml2 only costs. Its escaping works byte by byte, and no
  // code page 932 trail byte is one of & < > " or a line break, so the bytes stay intact.
  if (!cp932_ && !encoding.empty() && !SameTextAscii(encoding, "UTF-8")) {
    handler = xmlFindCharEncodingHandler(encoding.c_str());
    if (!handler) throw std::invalid_argument("unknown XML encoding: " + encoding);
  }

  // The spool opens when libxml2 hands over its first bytes, so SpoolBeside can still place it.
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(XmlSpoolWrite, SpoolClose, this, handler);
  if (!out) throw EXmlSaveError("xmlOutputBufferCreateIO failed");
  writer_ = xmlNewTextWriter(out);
  if (!writer_) {
    xmlOutputBufferClose(out);
    throw EXmlSaveError("xmlNewTextWriter failed");
  }
  // Written raw so the declaration names the encoding exactly as given.
  std::string decl = "<?xml version=\"" + version + "\"";
  if (!encoding.empty()) decl += " encoding=\"" + encoding + "\"";
  if (!standalone.empty()) decl += " standalone=\"" + standalone + "\"";
  decl += "?>\r\n";
  Check(xmlTextWriterWriteRaw(writer_, X(decl)), "declaration");
}

TXmlSaveDoc::~TXmlSaveDoc() {
  if (writer_) xmlFreeTextWriter(writer_);
  if (spool_ >= 0) ::close(spool_);
}

void TXmlSaveDoc::SpoolBeside(const std::string& fileName) {
  if (spool_ >= 0 || beside_ || root_ != 0) return;
  auto slash = fileName.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : fileName.substr(0, slash));
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) == 0)
    besideTarget_ = fileName;
}

bool TXmlSaveDoc::OpenSpool() {
  if (!besideTarget_.empty()) {
    try {
      beside_ = std::make_unique<TAtomicFile>(besideTarget_);
      return true;
    } catch (const std::system_error&) {
      besideTarget_.clear();  // the temp folder will do
    }
  }
  std::string tmpl = os::JoinPath(os::TempDir(), "zelxml-XXXXXX");
  spool_ = mkostemp(tmpl.data(), O_CLOEXEC);
  if (spool_ < 0) {
    spoolErrno_ = errno;
    return false;
  }
  ::unlink(tmpl.c_str());  // anonymous: nothing is left behind whatever happens
  return true;
}

int TXmlSaveDoc::WriteSpool(const char* buf, int len) {
  if (spool_ < 0 && !beside_ && !OpenSpool()) return -1;
  if (beside_) {
    try {
      beside_->Write(std::string_view(buf, static_cast<size_t>(len)));
      return len;
    } catch (const std::system_error& e) {
      spoolErrno_ = e.code().value();
      return -1;
    }
  }
  int left = len;
  while (left > 0) {
    ssize_t n = ::write(spool_, buf, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      spoolErrno_ = errno;
      return -1;
    }
    buf += n;
    left -= static_cast<int>(n);
  }
  return len;
}

std::string TXmlSaveDoc::EscapeText(const std::string& text) {
  if (text.find_first_of("&<>\"'") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string TXmlSaveDoc::Prepare(const std::string& text) {
  std::string s = EscapeText(text);
  bool ascii = true;
  for (char& c : s) {
    const auto b = static_cast<unsigned char>(c);
    // Control characters other than tab, LF and CR cannot stand in XML 1.0 at all.
    if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
    ascii = ascii && b < 0x80;
  }
  if (!cp932_ || ascii) return s;
  // To code page 932; what it cannot hold becomes "?", as in every byte width. Account and
  // era names repeat on every row, so recent answers are kept (a bounded cache).
  auto hit = encodable_.find(s);
  if (hit != encodable_.end()) return hit->second;
  if (encodable_.size() >= 4096) encodable_.clear();
  std::string bytes = sjis::ToSjis(s);
  encodable_.emplace(std::move(s), bytes);
  return bytes;
}

// The serialiser's escaping of text (& < > " CR) and attribute values (also LF and tab), as
// libxml2 applies it, on bytes that are already code page 932.
static void AppendSerialised(std::string& out, const std::string& bytes, bool attribute) {
  for (char c : bytes) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\n':
        if (attribute) out += "&#10;";
        else out += c;
        break;
      case '\t':
        if (attribute) out += "&#9;";
        else out += c;
        break;
      default: out += c;
    }
  }
}

void TXmlSaveDoc::WriteAttribute(const std::string& name, const std::string& value) {
  const std::string v = Prepare(value);
  bool ascii = true;
  for (char c : v) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii || !cp932_) {
    Check(xmlTextWriterWriteAttribute(writer_, X(Prepare(name)), X(v)), "attribute");
    return;
  }
  // libxml2 reads non-ASCII attribute bytes as UTF-8; code page 932 bytes get the same
  // escaping it gives attributes, written as they are.
  std::string esc;
  AppendSerialised(esc, v, true);
  Check(xmlTextWriterStartAttribute(writer_, X(Prepare(name))), "attribute");
  Check(xmlTextWriterWriteRaw(writer_, X(esc)), "attribute");
  Check(xmlTextWriterEndAttribute(writer_), "attribute");
}

void TXmlSaveDoc::Check(int rc, const char* what) {
  if (rc >= 0) return;
  std::string msg = std::string("XML writer failed: ") + what;
  if (spoolErrno_) msg += std::string(": ") + std::strerror(spoolErrno_);
  throw EXmlSaveError(msg);
}

size_t TXmlSaveDoc::OpenIndex(XmlNode parent) const {
  if (finished_) throw std::logic_error("XML document already saved");
  if (root_ == 0) throw std::logic_error("XML document has no document element yet");
  XmlNode want = parent == 0 ? root_ : parent;
  for (size_t i = open_.size(); i-- > 0;)
    if (open_[i] == want) return i;
  throw std::logic_error("XML node " + std::to_string(want) + " is already closed or unknown");
}

void TXmlSaveDoc::CloseAbove(size_t index) {
  while (open_.size() > index + 1) {
    Check(xmlTextWriterEndElement(writer_), "end element");
    open_.pop_back();
  }
}

XmlNode TXmlSaveDoc::CreateRoot(const std::string& name, const std::string& ns) {
  if (root_ != 0 || finished_) throw std::logic_error("XML document element already created");
  Check(xmlTextWriterStartElement(writer_, X(Prepare(name))), "root element");
  if (!ns.empty()) WriteAttribute("xmlns", ns);
  root_ = nextId_++;
  open_.push_back(root_);
  return root_;
}

XmlNode TXmlSaveDoc::AddNode(XmlNode parent, const std::string& name, const std::string& attrName,
                             const std::string& attrValue) {
  CloseAbove(OpenIndex(parent));
  Check(xmlTextWriterStartElement(writer_, X(Prepare(name))), "element");
  if (!attrName.empty())
    WriteAttribute(attrName, attrValue);
  XmlNode id = nextId_++;
  open_.push_back(id);
  return id;
}

void TXmlSaveDoc::AddTextNode(XmlNode parent, const std::string& name, const std::string& text,
                              const std::string& attrName, const std::string& attrValue) {
  if (parent == 0) throw std::logic_error("AddTextNode needs a parent element");
  CloseAbove(OpenIndex(parent));
  if (cp932_) {
    // A leaf element goes out in one piece with the serialiser's own escaping: the same
    // bytes as element, text and end calls, without their bookkeeping on every field.
    const std::string tag = Prepare(name);
    std::string raw;
    raw.reserve(2 * tag.size() + text.size() + 8);
    raw += '<';
    raw += tag;
    if (!attrName.empty()) {
      raw += ' ';
      raw += Prepare(attrName);
      raw += "=\"";
      AppendSerialised(raw, Prepare(attrValue), true);
      raw += '"';
    }
    raw += '>';
    AppendSerialised(raw, Prepare(text), false);
    raw += "</";
    raw += tag;
    raw += '>';
    Check(xmlTextWriterWriteRawLen(writer_, X(raw), static_cast<int>(raw.size())), "element");
    return;
  }
  Check(xmlTextWriterStartElement(writer_, X(Prepare(name))), "element");
  if (!attrName.empty())
    WriteAttribute(attrName, attrValue);
  if (!text.empty()) Check(xmlTextWriterWriteString(writer_, X(Prepare(text))), "text");
  Check(xmlTextWriterFullEndElement(writer_), "end element");
}

void TXmlSaveDoc::Finish() {
  if (finished_) return;
  if (root_ == 0) throw std::logic_error("XML document has no document element");
  CloseAbove(0);
  Check(xmlTextWriterEndElement(writer_), "end document element");
  open_.clear();
  Check(xmlTextWriterWriteRaw(writer_, X(std::string("\r\n"))), "end");
  Check(xmlTextWriterFlush(writer_), "flush");
  finished_ = true;
}

void TXmlSaveDoc::SaveToFile(const std::string& fileName) {
  Finish();
  try {
    if (beside_ && fileName == besideTarget_) {
      beside_->Commit();
      beside_.reset();
      return;
    }
    if (beside_) {  // saved under another name after all: read the spool back from its file
      spool_ = ::open(beside_->TempPath().c_str(), O_RDONLY | O_CLOEXEC);
      if (spool_ < 0) throw std::system_error(errno, std::generic_category(), "spool");
    }
    TAtomicFile file(fileName);
    if (::lseek(spool_, 0, SEEK_SET) < 0) throw std::system_error(errno, std::generic_category(), "spool");
    char buf[1 << 16];
    for (;;) {
      ssize_t n = ::read(spool_, buf, sizeof buf);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), "spool");
      }
      file.Write(std::string_view(buf, static_cast<size_t>(n)));
    }
    file.Commit();
  } catch (const std::system_error& e) {
    beside_.reset();  // a failed save leaves nothing behind, not even the spool
    throw EXmlSaveError(e.what());
  }
}

}  // namespace zel
