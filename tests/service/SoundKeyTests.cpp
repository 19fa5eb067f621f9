#include "service/SoundKey.h"

#include <gtest/gtest.h>

namespace clarivo::service {
namespace {

struct Pair {
    std::string_view first;
    std::string_view second;
};

TEST(SoundKeyTest, WordsSaidAlikeShareAKey) {
    for (const Pair& pair : std::initializer_list<Pair>{
             {"have", "haf"},          // "v" and "f"
             {"voice", "vose"},        // a soft "c"
             {"phone", "fone"},        // "ph"
             {"knight", "nite"},       // a silent "k" and "gh"
             {"write", "rite"},        // a silent "w"
             {"whale", "wale"},        // "wh"
             {"dumb", "dum"},          // a closing "mb"
             {"sign", "sine"},         // a closing "gn"
             {"science", "sience"},    // "sc" before "i"
             {"vacation", "vacashon"}, // "tio" and "sh"
             {"edge", "ej"},           // "dge"
             {"school", "skool"},      // "sch"
             {"catch", "kach"},        // "tch"
             {"accent", "aksent"},     // "cc" before "e" and "x"
             {"liked", "likt"},        // a closing "-ed"
             {"apple", "epple"},       // an opening vowel, a doubled letter
         })
        EXPECT_EQ(soundkey::of(pair.first), soundkey::of(pair.second)) << pair.first << " " << pair.second;
}

TEST(SoundKeyTest, WordsSaidOtherwiseKeepTheirKeysApart) {
    for (const Pair& pair : std::initializer_list<Pair>{
             {"murder", "mutter"}, // "d" within a word is no "t"
             {"dog", "dock"},      // a hard "g" is no "k"
             {"though", "tough"},  // "th"
             {"wthe", "the"},      // an opening "w" is heard
             {"gem", "gum"},       // a soft "g" before "e"
         })
        EXPECT_NE(soundkey::of(pair.first), soundkey::of(pair.second)) << pair.first << " " << pair.second;
}

TEST(SoundKeyTest, OtherLettersForTheSameSoundsAreSpellingByEar) {
    struct Case {
        std::string_view typed;
        std::string_view meant;
        bool byEar;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"haf", "have", true}, // other consonants
             {"vacashon", "vacation", true},
             {"sean", "seen", true},  // a pair of vowels for another
             {"noat", "note", true},  // a pair for a vowel before a closing "e"
             {"hert", "hurt", true},  // "er" and "ur"
             {"copey", "copy", true}, // a closing "ey" and "y"
             {"noat", "not", false},  // a long vowel is no short one
             {"hert", "heart", false},
             {"tey", "tea", false},          // a closing "ey" after no other vowel
             {"youe", "you", false},         // a run of vowels of no known sound
             {"metter", "meter", false},     // a doubled letter
             {"studing", "studying", false}, // a dropped letter
             {"celles", "cell's", false},
             {"muder", "mutter", false}, // other sounds
             {"have", "have", false},    // the same word
         })
        EXPECT_EQ(soundkey::isSpelledByEar(c.typed, c.meant), c.byEar) << c.typed << " " << c.meant;
}

} // namespace
} // namespace clarivo::service
