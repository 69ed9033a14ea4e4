// The program-level data of the two editions.
#include "editions/edition.h"

namespace editions {

// The values are matched to Edition's members by position, so a new member needs its value at the
// same place in both editions. Menu entries and letters must agree: 15 entries fill rows 6 to 20
// and end at letter O.
const Edition kEdition20{
    "2.0",
    "Korvantis NPC Generator 2.0",
    {"A. Cop", "B. Corporate", "C. Fixer", "D. Jock", "E. Media", "F. Med Tech", "G. Netrunner",
     "H. Nomad", "I. Pirate", "J. Private Eye", "K. Punk", "L. Rocker", "M. Solo", "N. Techie",
     "O. Retrieve/Delete Stored NPC"},
    "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O",
    'O',
    'O',
    "Kornpc02.dat",
    "Kornpc02.tmp",
    "Kornpc02.bak",
    "KORVA02.HL",
    "Korva02",
    "Kornpc02.exe",
    "          Processing occurring          ",
    false,
    false,
    kLayout20};

const Edition kEdition10{"1.0",
                         "Korvantis NPC Generator 1.0",
                         {"A. Cop", "B. Corporate", "C. Fixer", "D. Jock", "E. Media",
                          "F. Netrunner", "G. Nomad", "H. Pirate", "I. Private Eye", "J. Punk",
                          "K. Rocker", "L. Solo", "M. Techie", "N. Retrieve/Delete Stored NPC"},
                         "A,B,C,D,E,F,G,H,I,J,K,L,M,N",
                         'N',
                         'N',
                         "Kornpc01.dat",
                         "Kornpc01.tmp",
                         "Kornpc01.bak",
                         "KORVA01.HL",
                         "Korva01",
                         "Kornpc01.exe",
                         "Processing occurring",
                         true,
                         true,
                         kLayout10};

}  // namespace editions
