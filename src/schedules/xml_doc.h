#pragma once
// The node-adding side of the intermediate-file writer, as the schedule builder and the
// export frame see it. The writer (export/xml_save_doc.h) streams: callers add nodes in
// document order, and adding under an element that has already been closed (because a
// later sibling of it or of an ancestor was started) is a programming error that throws
// std::logic_error instead of writing wrong output.
#include <cstdint>
#include <string>

namespace zel {

// Handle of an element handed out by the writer; 0 means "none" (the document element
// when given as a parent).
using XmlNode = int64_t;

class IXmlDoc {
 public:
  virtual ~IXmlDoc() = default;
  // Appends element `name` as the last child of parent (of the document element when parent
  // is 0), with one attribute when attrName is not empty; returns the new element.
  virtual XmlNode AddNode(XmlNode parent, const std::string& name,
                          const std::string& attrName = {}, const std::string& attrValue = {}) = 0;
  // Appends element `name` with text content `text` (also when empty) as the last child of
  // parent (required), with one attribute when attrName is not empty.
  virtual void AddTextNode(XmlNode parent, const std::string& name, const std::string& text,
                           const std::string& attrName = {}, const std::string& attrValue = {}) = 0;
};

}  // namespace zel
