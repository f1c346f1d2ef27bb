#pragma once
// The local connection settings file (data root / <AppName>.ini): where the accounting
// databases are, stand-alone ([LOCAL]) or on a database server ([SERVER]), with the database
// account and a few flags. Every operation works on AppSettings().localSettingsFile and the
// connection fields of AppSettings().
#include <string>

namespace zel {

enum TLocalSection { lsLocal = 0, lsServer = 1 };

// Writes the default file ([APPLICATION], [LOCAL], [SERVER]; [DATABASE] and [MAINFORM]
// removed; other sections kept). False when the file cannot be written.
bool CreateDefaultLocalSettings();
// Writes the six keys of the current connection mode's section. Throws EProfileFileError.
void WriteCurrentLocalSection();
// Reads [LOCAL] (0) or [SERVER] (1) into the settings record; returns 1.
int ReadLocalSection(int section);
// ReadLocalSection, then a drive-letter system data folder in upper case.
void ResetLocalSection(int section);
// CONNECT of [APPLICATION]: 0 stand-alone, 1 client (0 when missing or not a number).
int ReadLocalConnectMode();
void WriteLocalConnectMode(int mode);  // throws EProfileFileError

// The start-up read (application initialisation). Creates the default file when it is
// missing or its [LOCAL] section is empty, fills the settings record, and in client mode
// without a host name shows the information box and starts over with the default file.
// False when the default file cannot be written; lastInitMessage then holds the message
// the initialisation shows.
bool ReadLocalSettingsAtStartup(std::string& lastInitMessage);

// Makes the local settings file (created empty when missing) readable by its owner only. It
// holds the database password as the suite's other programs expect to read it.
void ProtectLocalSettingsFile(const std::string& path);

}  // namespace zel
