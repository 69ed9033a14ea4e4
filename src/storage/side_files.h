// The files beside the data file that keep it whole through a crash, and the recovery that
// every open of the data file runs first.
//
//   Kornpc02.jnl       the rollback journal of a write under way: the length the file had and
//                      the bytes the write covers, so that an unfinished write can be undone
//   Kornpc02.tmp       the compacted copy while a deletion builds it
//   Kornpc02.bak       the data file as it was before the last deletion, a file of its own
//   Kornpc02.bak.new   that file under a second name while the deletion puts the new one in place
//   Kornpc02.bak.part  a copy of it being made where a second name cannot be
//
// The journal and the compacted copy lie beside the file the data name designates (a link a
// user made is followed); the backups beside the data name.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "editions/record_layout.h"
#include "platform/files.h"
#include "platform/pending_undo.h"
#include "storage/storage_edition.h"

namespace storage {

// Host paths of the data file's target and of its side files.
struct SidePaths {
  std::string target;  // the file the data name designates
  std::string journal, temp;
  std::string backup, backupNew, backupPart;
};

SidePaths sidePaths(platform::Files& files, const StorageEdition& edition,
                    const std::string& dataName, const std::string& backupName);

// Whether an earlier operation left anything that recovery must look at.
bool needsRecovery(platform::Files& files, const SidePaths& paths);

// Puts everything right with the data file open under its exclusive lock: an unfinished write
// is undone by its journal; a stale compacted copy goes; a second name of a deletion under way
// goes when it is still the data file itself and otherwise becomes the backup; a backup that is
// the data file itself under another name becomes a copy of its own. Only regular files are
// touched, and no link is followed.
void recover(platform::Files& files, platform::RandomFile& data, const SidePaths& paths,
             int recordLength);

// Runs a raw file call under the trap: >= 0 is success, -errno a failure.
void trapped(platform::Files& files, const std::function<int()>& call);

// Flushes the folder that holds a host path, so that a rename or removal in it survives a crash.
void syncFolderOf(platform::Files& files, const std::string& path);
// The same after an operation's commit point, where a failure can no longer undo anything:
// false, and no trap, when the folder could not be flushed.
bool syncedFolderOf(platform::Files& files, const std::string& path);

// The rollback journal of one write to the data file, which covers bytes from `offset` on
// (`size` of them, some of them perhaps past its end). Made and flushed before the write;
// commit() flushes the data file and removes it. Destroyed without a commit (the write given
// up), it undoes the write at once; if that fails too, it stays for the next open to undo.
// A data file that is not a regular file (a device) has no journal.
class Journal {
 public:
  Journal(platform::Files& files, platform::RandomFile& data, const SidePaths& paths,
          int recordLength, long long offset, long long size);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // False when the write is in place but the system could not confirm it reached the disk
  // (the folder flush after the journal went failed): nothing is undone then.
  [[nodiscard]] bool commit();

 private:
  void closeOwnDescriptor();

  platform::Files& files_;
  platform::RandomFile& data_;
  std::string path_;
  // The data file's descriptor of the journal's own: an abandoned action closes every open
  // file before this undoes the write, and the lock stays held until the undo is done.
  int fd_ = -1;
  long long oldLength_ = 0;
  long long offset_ = 0;
  std::string oldBytes_;
  bool active_ = false;
  // Ctrl+C or a termination meanwhile cuts the file back at once.
  platform::PendingUndo onSignal_;
};

}  // namespace storage
