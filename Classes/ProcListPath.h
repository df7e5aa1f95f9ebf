// ProcListPath: which lists file the program reads. A user's own lists,
// kept where the user's settings live, win over the bundle's copy, which
// a new build or install replaces.
#ifndef CLASSES_PROCLISTPATH_H
#define CLASSES_PROCLISTPATH_H

#include <string>

// `requested` when it names an existing file; with none requested, the
// user's $XDG_CONFIG_HOME/velmark/ProcList.xml (XDG_CONFIG_HOME defaulting
// to $HOME/.config) when it exists; otherwise "ProcList.xml" in
// `bundleDir`. A file that cannot be looked at counts as existing, so that
// reading it reports why. Velmark and velmark-snapshot both choose so.
std::string chooseProcListPath(const std::string& requested, const std::string& bundleDir);

#endif
