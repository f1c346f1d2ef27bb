// Services of the engine or server: attached database names, validation, backup, restore.
#include <ibase.h>

#include <cstring>

#include "database/fb/fb_internal.h"
#include "database/sjis.h"

namespace zel::fb {

using namespace Firebird;

namespace {

// With no host the local service manager is reached by its bare name; otherwise the host is
// prefixed, so "db1" gives "db1:service_mgr".
std::string ServiceName(const std::string& host) { return host.empty() ? "service_mgr" : host + ":service_mgr"; }

// Holds one service-manager attachment for a single action: construct it, hand a filled start
// block to Start, then read Lines; the destructor detaches.
struct Service {
  IService* svc = nullptr;
  Service(const std::string& host, const std::vector<std::string>& params) {
    // The attach block built from params is disposed on both paths; on failure the Firebird
    // exception is rethrown through ThrowFrom only after disposal.
    IXpbBuilder* spb = BuildSpbAttach(params);
    Status s;
    try {
      svc = Provider()->attachServiceManager(s.get(), ServiceName(host).c_str(), spb->getBufferLength(s.get()),
                                             spb->getBuffer(s.get()));
    } catch (const FbException& e) {
      spb->dispose();
      ThrowFrom(e);
    }
    spb->dispose();
  }
  ~Service() {
    // There is nothing to detach when no attachment was made.
    if (!svc) return;
    CheckStatusWrapper st(Master()->getStatus());
    svc->detach(&st);
    // When detach reports errors, the interface is dropped with release() instead.
    if (st.getState() & IStatus::STATE_ERRORS) svc->release();
    // The status object comes from Master()->getStatus() and is disposed here, after use.
    st.dispose();
  }
  // Takes ownership of b: it is disposed after start, whether start succeeds or throws.
  void Start(IXpbBuilder* b) {
    Status s;
    try {
      svc->start(s.get(), b->getBufferLength(s.get()), b->getBuffer(s.get()));
    } catch (const FbException& e) {
      b->dispose();
      ThrowFrom(e);
    }
    b->dispose();
  }
  // The service's output, one line per call, until it ends.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    const unsigned char items[] = {isc_info_svc_line};
    std::vector<unsigned char> buf(32000);  // the reply length travels as 16 bits
    Status s;
    Guard([&] {
      for (;;) {
        // Zeroing before each query means a reply that writes nothing leaves buf[0] at 0, which
        // ends the loop below.
        std::memset(buf.data(), 0, buf.size());
        svc->query(s.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buf.size()), buf.data());
        if (buf[0] != isc_info_svc_line) break;
        // Each reply is the tag, a two-byte little-endian length and the text from offset 3; bytes
        // 05 00 give a five-byte line.
        unsigned len = static_cast<unsigned>(isc_portable_integer(buf.data() + 1, 2));
        // An empty line marks the end of the service's output.
        if (len == 0) break;
        lines.emplace_back(reinterpret_cast<char*>(buf.data() + 3), len);
      }
    });
    return lines;
  }
};

// Returns a fresh service-start block; the caller fills it and passes it to Service::Start, which
// disposes it.
IXpbBuilder* StartBlock() {
  Status s;
  return Guard([&] { return Util()->getXpbBuilder(s.get(), IXpbBuilder::SPB_START, nullptr, 0); });
}

}  // namespace

std::vector<std::string> TIBDatabase::AttachedDatabases(const std::string& host,
                                                        const std::vector<std::string>& params) {
  // The attachment is detached when service leaves scope, on return or throw.
  Service service(host, params);
  std::vector<std::string> names;
  const unsigned char items[] = {isc_info_svc_svr_db_info};
  std::vector<unsigned char> buf(32000);  // the reply length travels as 16 bits
  Status s;
  Guard([&] {
    service.svc->query(s.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buf.size()), buf.data());
  });
  // 32 { 05 int32 | 06 int32 | 6A int16 name } 7F ... 01
  size_t p = 0;
  // A reply that does not open with the requested item yields an empty list.
  if (buf[p++] != isc_info_svc_svr_db_info) return names;
  while (p < buf.size()) {
    unsigned char tag = buf[p++];
    // The attachment and database counts are four-byte values that are skipped.
    if (tag == isc_spb_num_att || tag == isc_spb_num_db) {
      p += 4;
    } else if (tag == isc_spb_dbname) {
      // Each name is preceded by its two-byte length.
      unsigned len = static_cast<unsigned>(isc_portable_integer(buf.data() + p, 2));
      p += 2;
      // File names are the server's own bytes (native paths), not database text.
      names.emplace_back(reinterpret_cast<char*>(buf.data() + p), len);
      p += len;
    } else {
      break;  // isc_info_flag_end / isc_info_end
    }
  }
  return names;
}

std::vector<std::string> TIBDatabase::ValidateDatabase(const std::string& host, const std::string& path,
                                                       const std::vector<std::string>& params) {
  Service service(host, params);
  IXpbBuilder* b = StartBlock();
  Status s;
  Guard([&] {
    b->insertTag(s.get(), isc_action_svc_repair);
    b->insertString(s.get(), isc_spb_dbname, path.c_str());
    // Validation covers the whole database and does not stop at page checksum errors.
    b->insertInt(s.get(), isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full | isc_spb_rpr_ignore_checksum);
  });
  // start() runs the whole validation; damage comes back as its error status.
  service.Start(b);
  // The report is read only after start has returned.
  return service.Lines();
}

std::vector<std::string> BackupDatabase(const std::string& host, const std::string& databasePath,
                                        const std::string& backupFile, const std::vector<std::string>& params) {
  Service service(host, params);
  IXpbBuilder* b = StartBlock();
  Status s;
  Guard([&] {
    b->insertTag(s.get(), isc_action_svc_backup);
    b->insertString(s.get(), isc_spb_dbname, databasePath.c_str());
    b->insertString(s.get(), isc_spb_bkp_file, backupFile.c_str());
    b->insertInt(s.get(), isc_spb_options, isc_spb_bkp_ignore_limbo);
    // Verbose makes the service emit progress lines, which Lines returns.
    b->insertTag(s.get(), isc_spb_verbose);
  });
  service.Start(b);
  return service.Lines();
}

std::vector<std::string> RestoreDatabase(const std::string& host, const std::string& backupFile,
                                         const std::string& databasePath, const std::vector<std::string>& params,
                                         bool replace) {
  Service service(host, params);
  IXpbBuilder* b = StartBlock();
  Status s;
  Guard([&] {
    b->insertTag(s.get(), isc_action_svc_restore);
    b->insertString(s.get(), isc_spb_bkp_file, backupFile.c_str());
    b->insertString(s.get(), isc_spb_dbname, databasePath.c_str());
    // The restored database gets 16384-byte pages and 4096 page buffers.
    b->insertInt(s.get(), isc_spb_res_page_size, 16384);
    b->insertInt(s.get(), isc_spb_res_buffers, 4096);
    // With replace an existing database file is overwritten; otherwise the restore creates a new
    // one.
    b->insertInt(s.get(), isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    b->insertTag(s.get(), isc_spb_verbose);
  });
  service.Start(b);
  return service.Lines();
}

}  // namespace zel::fb
