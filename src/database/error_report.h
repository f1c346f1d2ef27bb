#pragma once
// The framework's single routine for database errors: writes the error log "ErrFbAccess"
// (.log appended, .txt rewritten) in the log folder, tells the user, recovers from a lost
// connection or ends the application.
#include <functional>
#include <string>

#include "database/fb/fb.h"

namespace zel {

// error: the failure; tag: "TClass.Operation"; message: the caller's Japanese sentence;
// recover: re-establish the connections after a network failure.
void ReportIBError(const fb::EIBError& error, const std::string& tag, const std::string& message, bool recover);

// The process-wide fatal-disconnection flag: once set, ReportIBError does nothing and the
// application is being ended.
bool FatalDisconnection();
void SetFatalDisconnection();
// Tests only: clears the flag between cases of one test program.
void ResetFatalDisconnectionForTesting();

// Ends the application after the current event (the window layer installs it; the default
// does nothing, so the caller's failure value is what a headless run sees).
void SetApplicationTerminateHook(std::function<void()> hook);
void TerminateApplication();

// The two log lines of an error, without line ends (exposed for tests).
std::string ErrorLogLine1();
std::string ErrorLogLine2(const fb::EIBError& error, const std::string& tag);

}  // namespace zel
