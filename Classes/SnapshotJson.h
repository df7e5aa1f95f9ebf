// SnapshotJson: a snapshot as JSON, for programs that read velmark-snapshot.
#ifndef CLASSES_SNAPSHOTJSON_H
#define CLASSES_SNAPSHOTJSON_H

#include <string>

#include "Classes/SnapshotReport.h"

std::string snapshotJson(const Snapshot& snapshot);

#endif
