// Optionware, cyberaudio and cybereyes with forced dice.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"

using namespace generation;
using generation_test::BandText;
using generation_test::editionName;
using generation_test::expectBands;
using generation_test::Forced;
using generation_test::letterOf;

namespace {

template <size_t N>
std::string joined(const std::array<std::string, N>& slots) {
  std::string s;
  for (size_t i = 1; i < N; ++i) s += (i > 1 ? "|" : "") + slots[i];
  return s;
}

const char* const kRoles[] = {"Cop",      "Corporate", "Fixer", "Jock",   "Media",
                              "Med Tech", "Netrunner", "Nomad", "Pirate", "Private Eye",
                              "Punk",     "Rocker",    "Solo",  "Techie"};

// Runs `check` for every role of both editions.
template <class Check>
void forEveryRole(Check check) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10})
    for (const char* role : kRoles)
      if (e == &kGeneration20 || std::string_view(role) != "Med Tech") {
        SCOPED_TRACE(std::string(editionName(*e)) + " " + role);
        check(*e, role);
      }
}

}  // namespace

TEST(Optionware, CountRowOfEveryRole) {
  const struct {
    const char* roles;
    int oneHigh, fourLow;
  } groups[] = {{"Cop,Private Eye,Punk,Solo", 20, 86},
                {"Corporate,Fixer,Jock,Media,Med Tech,Nomad,Pirate,Rocker,Techie", 30, 96},
                {"Netrunner", 40, 96}};
  forEveryRole([&](const GenerationEdition& e, std::string_view role) {
    for (const auto& gr : groups) {
      if (!namesRole(gr.roles, role)) continue;
      for (auto [roll, count] : {std::pair{gr.oneHigh, 1}, {gr.oneHigh + 1, 2}, {gr.fourLow, 4}}) {
        Forced f(e, letterOf(e, role));
        f.dice.d100({roll});
        const int items[] = {1, 40, 50, 60};  // different items in both editions
        for (int i = 0; i < count; ++i) f.dice.d100({items[i]});
        fitOptionware(f.g);
        EXPECT_TRUE(f.dice.exhausted()) << roll;
        EXPECT_EQ(f.g.npc.optionware[count].empty(), false) << roll;
        if (count < 4) {
          EXPECT_EQ(f.g.npc.optionware[count + 1], "") << roll;
        }
      }
    }
  });
}

TEST(Optionware, ItemTables) {
  const std::vector<BandText> items20 = {{5, "Pain Editor"},
                                         {10, "Airsupply"},
                                         {15, "+1 Adrenal Boost"},
                                         {20, "Motion Detector"},
                                         {25, "Radar Sensor"},
                                         {30, "Voice Synthesizer"},
                                         {35, "AudioVox"},
                                         {40, "Grafted Muscle"},
                                         {45, "Muscle & Bone Lace"},
                                         {50, "Wolvers"},
                                         {55, "Skin Weave, Body SP 12"},
                                         {60, "Biomonitor/Skinwatch"},
                                         {65, "Nasal Filters"},
                                         {70, "Vampires/Sharkbite"},
                                         {75, "Scratchers"},
                                         {80, "Rippers"},
                                         {85, "Big Knucks"},
                                         {90, "Slice-n-Dice"},
                                         {95, "Cybersnake"},
                                         {100, "Smart Gun & Link"}};
  const std::vector<BandText> items10 = {{5, "Processor"},      {35, "Biomonitor/Skinwatch"},
                                         {45, "Nasal Filters"}, {55, "Vampires/Sharkbite"},
                                         {75, "Scratchers"},    {83, "Rippers"},
                                         {88, "Big Knucks"},    {90, "Slice-n-Dice"},
                                         {92, "Cybersnake"},    {100, "Smart Gun"}};
  for (auto [e, items] : {std::pair{&kGeneration20, items20}, {&kGeneration10, items10}}) {
    expectBands(std::string(editionName(*e)) + " optionware", items, [&](int d) {
      Forced f(*e);
      f.dice.d100({1, d});  // Cop: one item
      fitOptionware(f.g);
      return f.g.npc.optionware[1];
    });
  }
}

TEST(Optionware, EffectsStayWhenADuplicateIsDrawnAgain) {
  Forced f(kGeneration20);
  f.g.npc.refCurrent = 5;
  f.g.npc.bodyCurrent = 6;
  f.g.npc.plugsAndProcessor = "No";
  // Cop, four items: Adrenal Boost twice, Grafted Muscle, Muscle & Bone Lace twice, Airsupply.
  f.dice.d100({86, 11, 15, 36, 41, 45, 6});
  fitOptionware(f.g);
  EXPECT_TRUE(f.dice.exhausted());
  EXPECT_EQ(joined(f.g.npc.optionware),
            "+1 Adrenal Boost|Grafted Muscle|Muscle & Bone Lace|Airsupply");
  EXPECT_EQ(f.g.npc.refCurrent, 7);
  EXPECT_EQ(f.g.npc.bodyCurrent, 12);
  EXPECT_EQ(f.g.npc.plugsAndProcessor, "No");

  for (auto [e, roll] :
       {std::pair{&kGeneration20, 1}, {&kGeneration20, 100}, {&kGeneration10, 93}}) {
    Forced p(*e);
    p.g.npc.plugsAndProcessor = "No";
    p.g.npc.stat(Stat::REF) = 4;
    p.dice.d100({1, roll});
    fitOptionware(p.g);
    EXPECT_EQ(p.g.npc.plugsAndProcessor, "Yes") << roll;
    EXPECT_EQ(p.g.npc.stat(Stat::REF), 4);
  }
}

TEST(Cyberaudio, CountRowOfEveryRole) {
  // Per role: the last roll of one item and the first of five.
  const struct {
    const char* roles;
    int oneHigh, fiveLow;
  } rows[] = {{"Cop", 60, 96},        {"Corporate", 60, 99},     {"Fixer", 50, 96},
              {"Jock", 60, 100},      {"Media", 60, 99},         {"Med Tech,Techie", 50, 99},
              {"Netrunner", 65, 100}, {"Nomad,Pirate", 70, 100}, {"Private Eye", 45, 99},
              {"Punk", 60, 100},      {"Rocker", 50, 100},       {"Solo", 40, 96}};
  forEveryRole([&](const GenerationEdition& e, std::string_view role) {
    for (const auto& r : rows) {
      if (!namesRole(r.roles, role)) continue;
      for (auto [roll, count] : {std::pair{r.oneHigh, 1}, {r.oneHigh + 1, 2}, {r.fiveLow, 5}}) {
        Forced f(e, letterOf(e, role));
        f.dice.d100({roll, 1, 26, 50, 60, 90});  // different items, no ECM, in both editions
        fitCyberaudio(f.g);
        EXPECT_EQ(f.dice.left(), 5u - count) << roll;
        EXPECT_NE(f.g.npc.cyberaudio[count], "") << roll;
        if (count < 5) {
          EXPECT_EQ(f.g.npc.cyberaudio[count + 1], "") << roll;
        }
      }
    }
  });
}

TEST(Cyberaudio, ItemTables) {
  const std::vector<BandText> items20 = {{10, "Wearman"},
                                         {17, "Recorder"},
                                         {24, "Radio Link"},
                                         {32, "Phone Link"},
                                         {40, "ECM"},
                                         {47, "Bug Detector"},
                                         {54, "VSA"},
                                         {62, "Amplified"},
                                         {70, "Sound Editing"},
                                         {77, "Enhanced"},
                                         {80, "Radar Detector"},
                                         {85, "Homing Tracer"},
                                         {93, "Radio Scanner"},
                                         {100, "Level Damper"}};
  const std::vector<BandText> items10 = {{25, "Wearman"},    {30, "Recorder"}, {55, "Radio Link"},
                                         {80, "Phone Link"}, {85, "ECM"},      {95, "Bug Detector"},
                                         {100, "VSA"}};
  for (auto [e, items] : {std::pair{&kGeneration20, items20}, {&kGeneration10, items10}}) {
    const int phone = e == &kGeneration20 ? 25 : 56, radio = e == &kGeneration20 ? 18 : 31;
    expectBands(std::string(editionName(*e)) + " cyberaudio", items, [&](int d) {
      Forced f(*e);
      f.dice.d100({61, d, phone, radio});  // Cop: two items, the second a link
      fitCyberaudio(f.g);
      return f.g.npc.cyberaudio[1];
    });
  }
}

TEST(Cyberaudio, DuplicatesAndTheLinkThatEcmNeeds) {
  const struct {
    const char* what;
    std::initializer_list<int> rolls;  // Cop count roll first
    const char* want;
  } cases[] = {
      {"duplicate drawn again", {61, 1, 10, 11}, "Wearman|Recorder|||"},
      {"ECM with a link", {61, 33, 25}, "ECM|Phone Link|||"},
      {"ECM first: all drawn again", {61, 33, 1, 18, 1}, "Radio Link|Wearman|||"},
      {"ECM moves on, drawn again until a link stands before it",
       {76, 1, 33, 11, 11, 40, 25, 33},
       "Wearman|Phone Link|ECM||"},
      {"a link past the ECM's place does not end the redraws",
       {76, 1, 33, 11, 11, 18, 25, 55},
       "Wearman|Phone Link|Amplified||"},
  };
  for (const auto& c : cases) {
    Forced f(kGeneration20);
    f.dice.d100(c.rolls);
    fitCyberaudio(f.g);
    EXPECT_TRUE(f.dice.exhausted()) << c.what << ": " << f.dice.left() << " left";
    EXPECT_EQ(joined(f.g.npc.cyberaudio), c.want) << c.what;
  }
}

TEST(Cybereyes, CountLimitAndRowOfEveryRole) {
  const struct {
    const char* roles;
    int limit, oneHigh, threeLow;
  } rows[] = {{"Cop", 30, 40, 81},    {"Corporate", 5, 70, 91}, {"Pirate", 5, 70, 91},
              {"Rocker", 10, 70, 91}, {"Fixer", 10, 60, 81},    {"Med Tech", 20, 60, 81},
              {"Techie", 20, 60, 81}, {"Jock", 10, 60, 91},     {"Nomad", 5, 60, 91},
              {"Media", 5, 50, 91},   {"Netrunner", 5, 75, 96}, {"Private Eye", 30, 40, 86},
              {"Punk", 30, 50, 86},   {"Solo", 30, 30, 71}};
  forEveryRole([&](const GenerationEdition& e, std::string_view role) {
    for (const auto& r : rows) {
      if (!namesRole(r.roles, role)) continue;
      for (auto [countRoll, eyes] : {std::pair{r.limit - 1, 2}, {r.limit, 1}}) {
        Forced f(e, letterOf(e, role));
        f.dice.d100({countRoll, 1, 1});
        if (eyes == 2) f.dice.d100({1, 1, 11});  // Anti-Dazzle is taken: drawn again
        fitCybereyes(f.g);
        EXPECT_TRUE(f.dice.exhausted()) << countRoll;
        EXPECT_EQ(f.g.npc.eyeOption[1][1], "Anti-Dazzle");
        EXPECT_EQ(f.g.npc.eyeOption[2][1], eyes == 2 ? "Micro/Tele" : "") << countRoll;
      }
      for (auto [roll, n] : {std::pair{r.oneHigh, 1}, {r.oneHigh + 1, 2}, {r.threeLow, 3}}) {
        Forced f(e, letterOf(e, role));
        f.dice.d100({99, roll, 1, 11, 21});
        fitCybereyes(f.g);
        EXPECT_EQ(f.dice.left(), 3u - n) << roll;
        for (int place = 1; place <= 3; ++place)
          EXPECT_EQ(f.g.npc.eyeOption[1][place].empty(), place > n) << roll << " place " << place;
      }
    }
  });
}

TEST(Cybereyes, PickTablesFillPlacesFromTheTopAndNeverRepeat) {
  const std::vector<BandText> picks20 = {
      {10, "Anti-Dazzle"}, {20, "Micro/Tele"},  {30, "Camera"},     {38, "Times SQ."},
      {49, "Lo-Lite"},     {60, "Thermograph"}, {70, "IR"},         {80, "Image En."},
      {90, "Targeting"},   {95, "Dart Gun"},    {100, "MicroVideo"}};
  const std::vector<BandText> picks10 = {
      {10, "Anti-Dazzle"}, {20, "Micro/Tele"},  {30, "Camera"}, {38, "Times SQ."},
      {49, "Lo-Lite"},     {60, "Thermograph"}, {71, "IR"},     {82, "Image En."},
      {97, "Targeting"},   {100, "Dart Gun"}};
  for (auto [e, picks] : {std::pair{&kGeneration20, picks20}, {&kGeneration10, picks10}}) {
    expectBands(std::string(editionName(*e)) + " eye options", picks, [&](int d) {
      Forced f(*e);
      f.dice.d100({99, 1, d});  // Cop: one eye, one option
      fitCybereyes(f.g);
      return f.g.npc.eyeOption[1][1];
    });
  }
  Forced f(kGeneration20);
  // Two eyes of three options; repeated picks of a used option are drawn again.
  f.dice.d100({29, 81, 1, 10, 11, 21, 100, 5, 31, 39, 20, 50});
  fitCybereyes(f.g);
  EXPECT_TRUE(f.dice.exhausted());
  const auto& eye = f.g.npc.eyeOption;
  EXPECT_EQ(eye[1][1] + "|" + eye[1][2] + "|" + eye[1][3], "Camera|Micro/Tele|Anti-Dazzle");
  EXPECT_EQ(eye[2][1] + "|" + eye[2][2] + "|" + eye[2][3], "Thermograph|Lo-Lite|Times SQ.");
}
