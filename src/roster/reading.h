// The requests that read stored characters: a list, an export in a format and a printout
// through the printer forms, each of the characters a selection chooses.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "roster/data_files.h"
#include "roster/error.h"
#include "roster/output.h"
#include "roster/selection.h"

namespace roster {

// The chosen characters in list order (record number, role, name and fingerprint).
std::vector<Chosen> listStored(const FileRequest& f, const Selection& s, Notice notice = {});

// The same as JSON, a character at a time: record number, role, name, seed (null: stored
// characters have none) and the notes lines up to the last one used.
void listStoredJson(const FileRequest& f, const Selection& s, std::ostream& out,
                    Notice notice = {});

// The chosen characters written in the request's format to its file or `standard`, each as it
// is read.
void exportStored(const FileRequest& f, const Selection& s, const OutputRequest& o,
                  std::ostream& standard, const ProgressStart& progress = {}, Notice notice = {});

// The chosen characters printed as the programs print them after retrieving them, with the
// printer "Korva.cfg" in this folder sets up. Returns how many were printed.
size_t printStored(const FileRequest& f, const Selection& s, Notice notice = {});

}  // namespace roster
