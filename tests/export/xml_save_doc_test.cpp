/*
 * Tests TXmlSaveDoc, a forward-only XML writer. Elements are added under the document element or a
 * still-open element, and text and attribute values are escaped twice. The output is code page 932
 * bytes, with CR LF after the declaration and after the document element. SaveToFile writes
 * through a spool file that is renamed into place, so a failed save keeps any existing target and
 * leaves no file behind. Files are checked both byte for byte and by parsing them back with
 * libxml2.
 */
#include "export/xml_save_doc.h"

#include <gtest/gtest.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/mount.h>

#include "database/sjis.h"
#include "support/temp_dir.h"

using namespace zel;
using zel::sjis::ToSjis;
using zel::test::ReadFileBytes;
using zel::test::TempDir;
using zel::test::WriteFileBytes;

namespace {

// Parses a written file the way the reading application does (code page 932 under the
// Shift_JIS name) and returns the children of the document element as "name=text" or
// "name[attr=value]{...}" in order.
std::string Describe(xmlNodePtr n) {
  // The element name comes first, then each attribute as [name=value].
  std::string out = reinterpret_cast<const char*>(n->name);
  for (xmlAttrPtr a = n->properties; a; a = a->next) {
    xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
    out += std::string("[") + reinterpret_cast<const char*>(a->name) + "=" + reinterpret_cast<const char*>(v) + "]";
    xmlFree(v);
  }
  bool hasElements = false;
  // Children are listed only when there is at least one element; otherwise the text content is
  // shown.
  for (xmlNodePtr c = n->children; c; c = c->next) hasElements = hasElements || c->type == XML_ELEMENT_NODE;
  if (hasElements) {
    out += "{";
    for (xmlNodePtr c = n->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) out += Describe(c) + ";";
    out += "}";
  } else {
    xmlChar* v = xmlNodeGetContent(n);
    out += std::string("=") + reinterpret_cast<const char*>(v);
    xmlFree(v);
  }
  return out;
}

std::string ParseBack(const std::filesystem::path& file) {
  // Registered once, on the first call, through the static's initializer.
  static bool alias = (xmlAddEncodingAlias("CP932", "Shift_JIS"), true);
  (void)alias;
  xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
  if (!doc) return "<parse error>";
  std::string out = Describe(xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  return out;
}

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

}  // namespace

TEST(XmlSaveDoc, WritesShiftJisWithDoubleEscaping) {
  TempDir dir;
  auto file = dir / "out.xml";
  {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    XmlNode root = doc.CreateRoot("REPORT", "");
    // Parent 0 stands for the document element.
    XmlNode sys = doc.AddNode(0, "SYSTEM");
    // Every markup character in text is escaped twice, "&" becoming "&amp;amp;" for example, so a
    // parser reads back the entity rather than the character.
    doc.AddTextNode(sys, "NAME", "R&D <研究> \"開発\" 'x'");
    doc.AddTextNode(sys, "CHARS", "～①－\\髙ｱ");
    doc.AddTextNode(sys, "EMPTY", "");
    doc.AddTextNode(sys, "FOREIGN", "café€");
    XmlNode data = doc.AddNode(root, "DATA", "line", "12");
    // Attribute values are escaped the same way as text.
    doc.AddTextNode(data, "V", "1", "kind", "a&b");
    doc.AddTextNode(data, "W", "2", "note", "資産<\"～\">");
    doc.AddNode(0, "TAIL");  // document element again: after DATA
    doc.SaveToFile(file.string());
  }
  std::string bytes = ReadFileBytes(file);
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<REPORT><SYSTEM><NAME>", 0), 0u) << bytes;
  EXPECT_TRUE(Contains(bytes, "R&amp;amp;D &amp;lt;" + ToSjis("研究") + "&amp;gt; &amp;quot;" + ToSjis("開発") +
                                  "&amp;quot; &amp;apos;x&amp;apos;"));
  // Each character is written as its code page 932 bytes.
  EXPECT_TRUE(Contains(bytes, "<CHARS>\x81\x60\x87\x40\x81\x7C\x5C\xFB\xFC\xB1</CHARS>"));
  EXPECT_TRUE(Contains(bytes, "<EMPTY></EMPTY>"));
  EXPECT_TRUE(Contains(bytes, "<FOREIGN>caf?" "?</FOREIGN>"));  // as in every byte width
  EXPECT_TRUE(Contains(bytes, "<DATA line=\"12\"><V kind=\"a&amp;amp;b\">1</V><W note=\"" + ToSjis("資産") +
                                  "&amp;lt;&amp;quot;" + ToSjis("～") + "&amp;quot;&amp;gt;\">2</W></DATA><TAIL/></REPORT>"));
  EXPECT_FALSE(Contains(bytes, "&#"));  // no character references: everything is code page 932
  EXPECT_FALSE(Contains(bytes, "\n<SYSTEM")) << "no indentation";

  // Parsed back, the unmappable characters stay as "?".
  EXPECT_EQ(ParseBack(file),
            "REPORT{SYSTEM{NAME=R&amp;D &lt;研究&gt; &quot;開発&quot; &apos;x&apos;;CHARS=～①－\\髙ｱ;EMPTY=;"
            "FOREIGN=caf??;};DATA[line=12]{V[kind=a&amp;b]=1;W[note=資産&lt;&quot;～&quot;&gt;]=2;};TAIL=;}");
}

TEST(XmlSaveDoc, EscapeText) {
  // An existing entity is escaped again, so "&amp;" becomes "&amp;amp;".
  EXPECT_EQ(TXmlSaveDoc::EscapeText("a&b<c>d\"e'f&amp;"), "a&amp;b&lt;c&gt;d&quot;e&apos;f&amp;amp;");
  EXPECT_EQ(TXmlSaveDoc::EscapeText("漢字"), "漢字");
}

TEST(XmlSaveDoc, AddingOutOfOrderIsRefused) {
  TXmlSaveDoc doc("1.0", "Shift_JIS");
  // Until CreateRoot there is nothing to add to.
  EXPECT_THROW(doc.AddNode(0, "EARLY"), std::logic_error);  // no document element yet
  doc.CreateRoot("REPORT");
  EXPECT_THROW(doc.CreateRoot("AGAIN"), std::logic_error);
  XmlNode a = doc.AddNode(0, "A");
  XmlNode a1 = doc.AddNode(a, "A1");
  doc.AddTextNode(a1, "X", "1");
  doc.AddTextNode(a, "Y", "2");            // closes A1: still fine, A is open
  // A1 was closed when Y was added to its parent, so it takes no more children.
  EXPECT_THROW(doc.AddTextNode(a1, "Z", "3"), std::logic_error);
  doc.AddNode(0, "B");                      // closes A
  EXPECT_THROW(doc.AddNode(a, "LATE"), std::logic_error);
  // Parent 0 is refused for text, and an unknown handle is refused for a node.
  EXPECT_THROW(doc.AddTextNode(0, "NOPARENT", "x"), std::logic_error);
  EXPECT_THROW(doc.AddNode(999, "UNKNOWN"), std::logic_error);
}

TEST(XmlSaveDoc, MissingFolderLeavesNoFile) {
  TempDir dir;
  TXmlSaveDoc doc("1.0", "Shift_JIS");
  doc.CreateRoot("REPORT");
  auto file = dir / "no-such-folder" / "out.xml";
  // The save fails before any file appears, and the document takes no more nodes afterwards.
  EXPECT_THROW(doc.SaveToFile(file.string()), EXmlSaveError);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_THROW(doc.AddNode(0, "AFTER"), std::logic_error);
}

TEST(XmlSaveDoc, FolderAsTargetIsRefusedWithoutDebris) {
  TempDir dir;
  std::filesystem::create_directory(dir / "out.xml");
  TXmlSaveDoc doc("1.0", "Shift_JIS");
  doc.CreateRoot("REPORT");
  // A folder with the target's name is left standing, and no spool file remains beside it.
  EXPECT_THROW(doc.SaveToFile((dir / "out.xml").string()), EXmlSaveError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out.xml"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(XmlSaveDoc, ReplacesExistingFileWhole) {
  TempDir dir;
  auto file = dir / "out.xml";
  // Longer than the new output, so any leftover tail would show.
  WriteFileBytes(file, "old content that is longer than the new document will be, by far......");
  TXmlSaveDoc doc("1.0", "Shift_JIS");
  doc.CreateRoot("REPORT");
  doc.SaveToFile(file.string());
  // An empty document element is written in its short form.
  EXPECT_EQ(ReadFileBytes(file), "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<REPORT/>\r\n");
}

// Spooled beside the named target: the save renames the spool into place; every other end
// leaves the folder as it was.
TEST(XmlSaveDoc, SpoolBesideTheTargetLeavesOnlyTheSavedFile) {
  const std::string expected = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<REPORT><A>" + ToSjis("減価") + "</A></REPORT>\r\n";
  auto entries = [](const TempDir& d) { return std::distance(std::filesystem::directory_iterator(d.path()), {}); };
  {  // saved under the name given in advance
    TempDir dir;
    TXmlSaveDoc doc("1.0", "Shift_JIS");
    // Asks for the spool to be placed beside the target named here, before any node is added.
    doc.SpoolBeside((dir / "out.xml").string());
    doc.AddTextNode(doc.CreateRoot("REPORT"), "A", "減価");
    doc.SaveToFile((dir / "out.xml").string());
    EXPECT_EQ(ReadFileBytes(dir / "out.xml"), expected);
    EXPECT_EQ(entries(dir), 1);
  }
  {  // saved under another name after all
    TempDir dir;
    TXmlSaveDoc doc("1.0", "Shift_JIS");
    doc.SpoolBeside((dir / "planned.xml").string());
    doc.AddTextNode(doc.CreateRoot("REPORT"), "A", "減価");
    // The spool was placed for planned.xml, but saving under another name still produces the full
    // file.
    doc.SaveToFile((dir / "other.xml").string());
    EXPECT_EQ(ReadFileBytes(dir / "other.xml"), expected);
  }
  {  // never saved, and a folder standing where the file should go
    TempDir dir;
    std::filesystem::create_directory(dir / "busy.xml");
    {
      TXmlSaveDoc unsaved("1.0", "Shift_JIS");
      unsaved.SpoolBeside((dir / "out.xml").string());
      unsaved.AddTextNode(unsaved.CreateRoot("REPORT"), "A", std::string(100000, 'x'));
    }
    TXmlSaveDoc doc("1.0", "Shift_JIS");
    doc.SpoolBeside((dir / "busy.xml").string());
    doc.CreateRoot("REPORT");
    EXPECT_THROW(doc.SaveToFile((dir / "busy.xml").string()), EXmlSaveError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "busy.xml"));
    // Only the folder is left; neither spool file remains.
    EXPECT_EQ(entries(dir), 1);
  }
}

// A full disk: a small tmpfs of our own (the tests run as root; elsewhere the case is skipped).
TEST(XmlSaveDoc, FullDiskKeepsExistingFileAndLeavesNoDebris) {
  TempDir dir;
  auto mnt = dir / "small";
  std::filesystem::create_directory(mnt);
  // A 64 KiB file system that the 20000 rows below cannot fit in.
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): full-disk case not run";
  struct Unmount {
    std::string p;
    // Lazy unmount when the test leaves, whatever the outcome.
    ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
  } unmount{mnt.string()};

  auto file = mnt / "out.xml";
  WriteFileBytes(file, "previous export");
  {
    TXmlSaveDoc doc("1.0", "Shift_JIS");
    doc.CreateRoot("REPORT");
    XmlNode data = doc.AddNode(0, "DATA");
    for (int i = 0; i < 20000; ++i) doc.AddTextNode(data, "ROW", "減価償却資産 " + std::to_string(i));
    EXPECT_THROW(doc.SaveToFile(file.string()), EXmlSaveError);
  }
  // The old export keeps its bytes, and the spool is gone.
  EXPECT_EQ(ReadFileBytes(file), "previous export");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mnt), {}), 1);

  {
    TXmlSaveDoc doc("1.0", "Shift_JIS");  // a new file that does not fit: nothing at all
    doc.CreateRoot("REPORT");
    XmlNode data = doc.AddNode(0, "DATA");
    for (int i = 0; i < 20000; ++i) doc.AddTextNode(data, "ROW", std::to_string(i));
    EXPECT_THROW(doc.SaveToFile((mnt / "new.xml").string()), EXmlSaveError);
  }
  // A target that did not exist is not created at all.
  EXPECT_FALSE(std::filesystem::exists(mnt / "new.xml"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mnt), {}), 1);
}

TEST(XmlSaveDoc, OtherDeclarations) {
  TempDir dir;
  auto file = dir / "u.xml";
  // With UTF-8 the text is written as UTF-8, and standalone appears in the declaration.
  TXmlSaveDoc doc("1.0", "UTF-8", "yes");
  doc.CreateRoot("R", "urn:x");
  // Handle 1 is the document element here, so T lands under R.
  doc.AddTextNode(1, "T", "～");
  doc.SaveToFile(file.string());
  EXPECT_EQ(ReadFileBytes(file),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<R xmlns=\"urn:x\"><T>～</T></R>\r\n");
  // An encoding the writer cannot handle is refused at construction.
  EXPECT_THROW(TXmlSaveDoc("1.0", "NO-SUCH-ENCODING"), std::invalid_argument);
}
