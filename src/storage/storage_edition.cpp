// The storage tables of the two editions.
#include "storage/storage_edition.h"

namespace storage {

const StorageEdition kStorage20{true, true, "     Processing occurring     ", 18};
const StorageEdition kStorage10{false, false, "Processing occurring", 32};

const StorageEdition& storageEdition(const editions::Edition& edition) {
  return editions::tableOf(edition, kStorage20, kStorage10);
}

}  // namespace storage
