#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the handover sheet reads from the business database: the agency's own name and the
// account-set names of the workload table. Each call opens the shared connection and closes it
// again; one that cannot read throws std::runtime_error (after the connection's own box when the
// database could not be opened).
namespace HandoverData {

// PROXY_CompName of the agency's company row; nothing when the table has no row.
std::optional<QString> AgencyName();

// The distinct account-set names that contain the text anywhere, in the order the table gives them.
QStringList WrapNamesContaining(const QString& text);

// Whether the workload table knows an account set of that name (letter case aside).
bool WrapNameExists(const QString& name);

} // namespace HandoverData
