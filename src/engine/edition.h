// One edition of the engine as data: its record layout, a reference to the table of each
// engine subsystem (generation, storage, print, formats) and its printer form. The screen
// programs' edition (shell/program_edition.h) and the tools both start from one of these.
#pragma once
#include <array>
#include <string_view>

#include "editions/record_layout.h"
#include "formats/character.h"
#include "generation/generation_edition.h"
#include "print/print_edition.h"
#include "storage/storage_edition.h"

namespace engine {

struct Edition {
  const editions::RecordLayout& layout;
  const generation::GenerationEdition& generation;
  const storage::StorageEdition& storage;
  const print::PrintEdition& print;
  const formats::FormatEdition& format;  // its version ("2.0") names the edition
  std::string_view printFormName;        // "Korva02": the form text ".FRM" and field list ".VAR"
};

extern const Edition kEdition20;
extern const Edition kEdition10;

// Both editions, newest first.
const std::array<const Edition*, 2>& allEditions();

}  // namespace engine
