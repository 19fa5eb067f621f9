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

TEST(SoundKeyTest, OnlyOtherConsonantsForTheSameSoundAreSpellingByEar) {
    EXPECT_TRUE(soundkey::isSpelledByEar("haf", "have"));
    EXPECT_TRUE(soundkey::isSpelledByEar("vacashon", "vacation"));
    // Apart in their vowels alone: the key hears no vowel within a word.
    EXPECT_FALSE(soundkey::isSpelledByEar("youe", "you"));
    EXPECT_FALSE(soundkey::isSpelledByEar("studing", "studying"));
    EXPECT_FALSE(soundkey::isSpelledByEar("celles", "cell's"));
    EXPECT_FALSE(soundkey::isSpelledByEar("muder", "mutter"));
}

} // namespace
} // namespace clarivo::service
