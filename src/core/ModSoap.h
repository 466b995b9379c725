#pragma once

#include <QString>

// Web-service helpers and the readers of the small settings files in db\config.
// Every reader builds its path and reads the file afresh at each call, so an edited file takes
// effect at once.
namespace ModSoap {

// The web-service base address: the first line of db\config\config.txt, or the empty text.
QString GetServiceBaseURL();

// The update mode: the first line of db\config\UpdateMethod.txt ("0" manual, "1" automatic,
// "2" from a USB drive), or the empty text. A missing file is created empty first.
QString GetUpdateMethod();

// The contract template's address: the first line of db\config\DownloadContractURL.txt, or the
// empty text. A missing file stays missing.
QString GetDownloadContractURL();

} // namespace ModSoap
