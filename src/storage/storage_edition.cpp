// The storage tables of the two editions.
#include "storage/storage_edition.h"

namespace storage {

// Holds one constant table per edition. sidePaths puts the data file's folder in front of the
// journal and temp names, so these are bare file names, and they differ between the two tables.
const StorageEdition kStorage20{
    .dataFile = "Kornpc02.dat",
    .tempFile = "Kornpc02.tmp",
    .backupFile = "Kornpc02.bak",
    .journalFile = "Kornpc02.jnl",
    .blankWholeRecord = true,
    .processingLine = "     Processing occurring     ",
    .progressColumn = 18,
};

const StorageEdition kStorage10{
    .dataFile = "Kornpc01.dat",
    .tempFile = "Kornpc01.tmp",
    .backupFile = "Kornpc01.bak",
    .journalFile = "Kornpc01.jnl",
    .blankWholeRecord = false,
    .processingLine = "Processing occurring",
    .progressColumn = 32,
};

}  // namespace storage
