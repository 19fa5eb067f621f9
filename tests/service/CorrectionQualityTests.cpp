#include "service/GrammarRules.h"
#include "service/OfflineBackend.h"
#include "service/SuggestionRanker.h"
#include "service/VietnameseTones.h"

#include "SystemBackend.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using service::OfflineBackend;

CorrectResponse check(const std::string& text, const std::string& target = "en",
                      const std::string& explain = "en") {
    return checkOffline(systemBackend(), text, target, explain);
}

std::string suggestionOf(const std::string& text, const std::string& target = "en") {
    CorrectResponse response = check(text, target);
    return response.status == ResultStatus::corrected ? response.suggestion : text;
}

struct Case {
    std::string typed;
    std::string expected;
};

void expectAll(const std::vector<Case>& cases, const std::string& target = "en") {
    for (const Case& c : cases)
        EXPECT_EQ(suggestionOf(c.typed, target), c.expected) << c.typed;
}

TEST(CorrectionQualityTest, RanksTheLikelySlipAboveTheDictionaryOrder) {
    expectAll({
        {"Turn the pege slowly.", "Turn the page slowly."},
        {"We tried multile times.", "We tried multiple times."},
        {"It is a convinent time.", "It is a convenient time."},
        {"I recieved teh package yesterday", "I received the package yesterday"},
        {"She was definately right.", "She was definitely right."},
        {"Teh cat sat on the mat.", "The cat sat on the mat."},
        {"The code was closed-sourse.", "The code was closed-source."},
        // A word joined to a name, an acronym or a brand, or after a colon's capital, is still a word.
        {"Remove the Qt-dirived tools.", "Remove the Qt-derived tools."},
        {"Pass only ASCII-emncoded strings from an OS-specifoic source.",
         "Pass only ASCII-encoded strings from an OS-specific source."},
        {"Changed in version 3.7: Non-emty matches may start.",
         "Changed in version 3.7: Non-empty matches may start."},
        // A short part is mended where the prose writes its slip in such a word.
        {"Pass a path-lik object, read-ony, and a non-zer size.",
         "Pass a path-like object, read-only, and a non-zero size."},
        {"It is a pleasent surprise.", "It is a pleasant surprise."},
        {"I wull come soon.", "I will come soon."},
        {"Read tish book.", "Read this book."},
        {"It was hrd to say.", "It was hard to say."},
        // Two slips in a long word still leave it plain.
        {"Hospitals use modern technogoly.", "Hospitals use modern technology."},
        {"He praised his friend's honestity.", "He praised his friend's honesty."},
        // The spelling of the variant the typed word is plainly closer to.
        {"It is my favourit sport.", "It is my favourite sport."},
        {"He plays his favorit song.", "He plays his favorite song."},
        {"We have already orgonised our visit.", "We have already organised our visit."},
        {"We went to the threatre to see a play.", "We went to the theatre to see a play."},
        // A vowel's key missed for the one beside it.
        {"Note thst it returns bytes.", "Note that it returns bytes."},
        {"It reads frpm the command line.", "It reads from the command line."},
        // Words a slash joins are words.
        {"Open it for read/writte access.", "Open it for read/write access."},
        // The possessive of a slip is that of its correction, which the lists may lack.
        {"Exporting on someone elxse's behalf is harder.", "Exporting on someone else's behalf is harder."},
        {"The editter's note was short.", "The editor's note was short."},
        {"Keep it in minde.", "Keep it in mind."},
        {"Format the partician first.", "Format the partition first."},
        // Spelled as it is said.
        {"You will haf to wait.", "You will have to wait."},
        {"We took a long vacashon.", "We took a long vacation."},
        {"They were in the sience lab.", "They were in the science lab."},
        {"It does not hert much.", "It does not hurt much."},
        // Spelled by those learning to write.
        {"She lives in another countrie.", "She lives in another country."},
        {"They had bad injurys on their legs.", "They had bad injuries on their legs."},
        {"The old dog was dieing.", "The old dog was dying."},
        {"He went owt at night.", "He went out at night."},
        {"We like to wach the news.", "We like to watch the news."},
        {"They cleand the river.", "They cleaned the river."},
        {"The boat saled away.", "The boat sailed away."},
        {"Tell me somethink new.", "Tell me something new."},
        {"The cars are very farst.", "The cars are very fast."},
        {"Then I sor a light.", "Then I saw a light."},
        {"See the manual for more detailes.", "See the manual for more details."},
        // A sentence's first word before "I" is no first name.
        {"Becuase I think so, we stay.", "Because I think so, we stay."},
        // A possessive at a sentence start is a name's unless its suggestion's is written.
        {"Todya's news is bad.", "Today's news is bad."},
        // A letter held down: a double or a single one.
        {"It takes a loooong time, and the view is cooool.", "It takes a long time, and the view is cool."},
        {"Ahhh, we will atttempt it.", "Ah, we will attempt it."},
        {"Beleive I'm right about this.", "Believe I'm right about this."},
    });
}

TEST(CorrectionQualityTest, SplitsWordsRunTogether) {
    expectAll({
        {"There are alot of reasons.", "There are a lot of reasons."},
        {"She stood infront of the house.", "She stood in front of the house."},
        {"Can you come aswell?", "Can you come as well?"},
        {"Thankyou for the gift.", "Thank you for the gift."},
        {"It takes atleast an hour.", "It takes at least an hour."},
        // A slip of one word is no two words, and a term written as one stays so.
        {"A copy theat is not free.", "A copy that is not free."},
        {"See the howto first.", "See the howto first."},
        {"Read the apt-howto first.", "Read the apt-howto first."},
        {"The filesystem is full.", "The filesystem is full."},
    });
}

TEST(CorrectionQualityTest, JoinsAWordTypedInTwoParts) {
    expectAll({
        {"We will work to gether on it.", "We will work together on it."},
        {"It is ver y nice.", "It is very nice."},
        {"to gether we stand.", "Together we stand."},
        {"Genius does not work on an assemb ly line.", "Genius does not work on an assembly line."},
        // Beside a word that stands alone, a slip of the other part can be likelier.
        {"It is recalculated for a ppoint when it is.", "It is recalculated for a point when it is."},
        // Two words, each right, stay two; so does a capitalised part, a name's.
        {"He is some one I know.", "He is some one I know."},
        {"Send an e mail to Mc Donald.", "Send an e mail to Mc Donald."},
    });
    CorrectResponse joined = check("We will work to gether on it.");
    ASSERT_EQ(joined.fixes.size(), 1u);
    EXPECT_EQ(joined.fixes[0].from, "to gether");
    EXPECT_EQ(joined.fixes[0].to, "together");
}

TEST(CorrectionQualityTest, KeepsTheCapitalisationOfTheTypedWord) {
    expectAll({
        {"She coloured as she spoke.", "She coloured as she spoke."},
        {"We went to the libary.", "We went to the library."},
        {"Libary hours are short.", "Library hours are short."},
        {"THE LIBARY IS CLOSED.", "THE LIBRARY IS CLOSED."},
    });
    EXPECT_GT(service::SuggestionRanker::slipCost("teh", "ten"),
              service::SuggestionRanker::slipCost("teh", "the"));
}

TEST(CorrectionQualityTest, LeavesWhatIsAlreadyRightAlone) {
    for (const std::string text : {
             "Bingley smiled at her.",
             "Pohl's law: nothing is so good that somebody will not hate it.",
             "Well, lol, idk why, but imo it works, brb; pls tell me.",
             "Haha, yay, it works; aww, xoxo.",
             "The ppl here said 20 mins, omw.",
             "Thx, ur the best.",
             "He fell ill, and the ill effects of ill will stayed.",
             "Frans Pop was the main editor.",
             "Mr Darcy met Bingley at the ball, and Bingley bowed.",
             "The honour of the colour guard was at stake.",
             "THEY ORGANISE THE HONOUR GUARD.",
             "She did not want to know the sex of the foetus.",
             "She upgraded macOS on her iPhone and emailed NASA.",
             "The macOS-based and Qt-like tools speak IPv4-only, with a Mongo-like flair.",
             "See https://exampel.com/foo or mail bob@exampel.org now.",
             "The file is in /usr/share/dict and costs 42 dollars.",
             "The road went on far far away.",
             "What he had had was enough.",
             "It was a very very long day.",
             "I told you you would like it.",
             "We tasted the hors d'oeuvres.",
             "She is an honest woman with an hour to spare.",
             "He went to a university in a European city.",
             "Its colour is lovely and it's warm.",
             "She reads more than he does.",
             "She read the letter, then put it away.",
             "Let it go, and make it work.",
             "He denies her her weekly allowance.",
             "The knot came loose, but we lose nothing by waiting.",
             "He wanted more, and then he left; she ate more then.",
             // Nouns in "-er", though "print" and "delimit" are words.
             "Restart the printer then try again, or the reader then stops at the delimiter then quits.",
             // What stands between the words, an address or a path, is part of the sentence.
             "Send the page to https://example.org now, or copy it to /usr/local/bin.",
             "I know you're right about your plan.",
             "They lived their lives, and their will was strong.",
             "Thanks for their brilliant and ongoing contributions.",
             "The critical people affect the outcome, and it matters who's there.",
             "Let it go if you don't mind.",
             "She never said that there'd be so many, or what'll come of it.",
             "Proud of its past, it's looking ahead.",
             "The verb expresses its on-going action.",
             "A unique and useful tool for a one-off job.",
             "Avoid preseeding; use autopartition, a nonfree driver or a pre-historic kernel.",
             "Use the work noncommercially and multi-user.",
             "Its intra-package imports are relative.",
             "The box was unticked, so undefer the call.",
             "The post-mortem named the codec, a de-facto standard.",
             "Install the bootloader on the filesystem with the debian-installer.",
             "Load usb-storage and start tftpd-hpa.",
             "Read the debconf variables, the syslog and the keymap.",
             "The shutil module copies trees, heapq keeps a heap and pydoc shows the docs.",
             "An elif clause may follow, and divmod returns a pair.",
             "Use the os module.",
             "The i field holds the index.",
             "You're a card which will have to be dealt with.",
             "Tell them that you're shopping for a laptop.",
             "Is there time to go there? It's noon.",
             "I want to, but it is never to have been.",
             "She talked to many people, to whom, she said, it was new.",
             "You're home early, and you're done.",
             "The smarthost stores the mail.",
             "Here are the keys to navigate the dialogs.",
             "Verify it with gpg, install it with dpkg and write the mbr.",
             "Its owner was away, and its fur was wet.",
             "They did their best for the team.",
             "Tune it to their needs, and their needs will change.",
             "The firm did its best to help, and its best days are not gone.",
             "The church kept its true nature, its only copy and its very existence.",
             "They were happy with their new home.",
             "It is in their interest to agree.",
             "I went there today, and we got there first.",
             "And there lies the problem.",
             "She came too, the others stayed home.",
             "She was there early.",
             "It's time we left.",
             "I want to quickly finish what I was referring to.",
             "The names they map to may change, and it leads to much clearer tests.",
             "It led to much debate, thanks to much hard work, but it will never amount to much.",
             "Is there not a better way, and will there not be a vote?",
             "The theatre had to close, and the train had to slow down.",
             "It varies from difficult to understand to completely opaque.",
             // Either article, as the reader says the name.
             "It runs on an Nvidia card or a Nvidia board beside an Xbox.",
             "It lets a unary operator take a utf8 string, a umask and a str.",
             "Insert x in a in sorted order.",
             "We speak of their textual, source code form, and of its time slice.",
             "It treats the address as its very own matter, but it's life.",
             "There are people out there who don't know.",
             "Subjects range from an introduction to much more advanced ones.",
             "The fix is to close explicitly the file, or to slow it down.",
             "It is a file to print the output to, and it says what the value is a reference to.",
             "The parent requests that it fork a new process.",
             "The house and its painted walls, its stated goals and its intended effect.",
             "They gave their all, and their written consent was found there too.",
             // Terms of the Perl modules' documentation.
             "The pragmata, the perlio layer and the libnet modules stay, and so does a dotless letter.",
             // Words named between quotes, not used.
             "It comes from the Latin \"etus\" and the root \"mal\", as “dunder” names do.",
             "The format \"i\" packs an int.",
             "It is now much much faster.",
             // Terms of Perl's own manual.
             "The parser builds an optree, and a smartmatch runs before the evals and heredoc parts.",
             "Cut it loose.",
             "A man who's tall and a woman who's deeply kind.",
             "You're good people.",
             "Does the change affect you?",
             "The child who's sick was sent home, and it's sad.",
             "The tips discussed there are valid.",
             // WordNet's nouns "me", "at", "may", "he" and "or" are a pronoun, a preposition, a verb
             // and a conjunction here.
             "Everybody knows that it's me, and you're at it.",
             "Round the corner there may wait a tree; when he got there he left, here, there or yonder.",
             "The name of the song is The Aged Aged Man, sung in Bora Bora.",
             "NAME Name of the group to list.",
             "Set PGDATA to the folder, or a SIGBUS ends the server, as ACM SIGARCH notes.",
             "Read it on stdin, check errno and lock the mutex with undef as its value.",
             "If the limit is exceeded there will be an error, and it pretty much stops.",
             "dmesg shows the kernel's messages, and perl's manual is long.",
             "I've touch'd the highest point (if you got it right!) and lov’d it.",
             "If a FILE is larger than the limit, a LED lights up.",
             "It was done in vitro, per se and bona fide, by his alma mater.",
             "Mightn't he come, and needn’t she stay?",
             "Return the tilt, i. e. the angle, or a default, e. g. zero.",
             "In ev'ry mem'ry of heav'n, o'er the hill, I'm 'fraid we'll stay.",
         })
        EXPECT_EQ(suggestionOf(text), text);
}

TEST(CorrectionQualityTest, ChoosesTheArticleByTheFollowingSound) {
    expectAll({
        {"We waited a hour.", "We waited an hour."},
        {"He is an university student.", "He is a university student."},
        {"She ate a apple.", "She ate an apple."},
        {"It was an big house.", "It was a big house."},
        {"He works as a FBI agent.", "He works as an FBI agent."},
        {"A orange fell.", "An orange fell."},
        {"See an usage example.", "See a usage example."},
        // A word without vowels, or a letter before a word, is said by its first letter's name.
        {"Read a rc file with a lvalue.", "Read an rc file with an lvalue."},
        {"It takes an pdf file and a ssh key.", "It takes a pdf file and an ssh key."},
        // So is a letter before a hyphen.
        {"Make an U-turn after a X-ray.", "Make a U-turn after an X-ray."},
        {"It returns an U32 value from a F16 register.", "It returns a U32 value from an F16 register."},
        // So is a word the spelling check passes over, as a name with digits.
        {"To create a ext2 file system, run it.", "To create an ext2 file system, run it."},
        // A hyphenated word is said by its first part.
        {"Log in to a ftp-server after a hour-long wait.",
         "Log in to an ftp-server after an hour-long wait."},
        // So is a term whose first two letters begin no word.
        {"Save a mbox file in a lzma archive.", "Save an mbox file in an lzma archive."},
    });
    // Capitals that open a word may be read as letters or as a word, and so may capitals said as
    // a word. A letter before "and" or a verb names something. An abbreviation with a capital is
    // said as its word.
    for (const std::string text : {"It raises an XPath error.", "It raises a XPath error.",
                                   "A NASA probe uses a LIFO queue.", "Compare a and b, or a or b.",
                                   "A is for apple, and a was first.", "We stayed at a St. James hotel."})
        EXPECT_EQ(suggestionOf(text), text);
}

TEST(CorrectionQualityTest, RestoresApostrophes) {
    expectAll({
        {"Dont go there.", "Don't go there."},
        {"I think Im late.", "I think I'm late."},
        {"I know youre busy.", "I know you're busy."},
        {"She doesnt know.", "She doesn't know."},
        {"Thats fine.", "That's fine."},
        // Forms the dictionary takes for plurals.
        {"I know whats up: hes late, shes here.", "I know what's up: he's late, she's here."},
        // "ill" that opens a clause before a verb.
        {"ok ill check, but ill be late.", "ok I'll check, but I'll be late."},
    });
}

TEST(CorrectionQualityTest, DecidesConfusableWordsByContext) {
    expectAll({
        {"Is their a telephone here?", "Is there a telephone here?"},
        {"Their is no time.", "There is no time."},
        {"They lost there own car.", "They lost their own car."},
        {"I think your going to win.", "I think you're going to win."},
        {"She is taller then her brother.", "She is taller than her brother."},
        {"It is simpler then it looks.", "It is simpler than it looks."},
        {"She's better in math then in history.", "She's better in math than in history."},
        {"It was to late to go.", "It was too late to go."},
        {"Don't loose your keys.", "Don't lose your keys."},
        {"The weather will effect the game.", "The weather will affect the game."},
        {"The drug had a strong side affect.", "The drug had a strong side effect."},
        {"I think its a good idea.", "I think it's a good idea."},
        {"There is nothing I can do; its in the lap of the gods.",
         "There is nothing I can do; it's in the lap of the gods."},
        {"Look here, its none of your business.", "Look here, it's none of your business."},
        {"In the end its what you do that counts.", "In the end it's what you do that counts."},
        {"I think its true that we left, and its only a game.",
         "I think it's true that we left, and it's only a game."},
        {"If its important to you, ask; I know its not working.",
         "If it's important to you, ask; I know it's not working."},
        {"The dog wagged it's own tail.", "The dog wagged its own tail."},
        {"A point is defined by it's coordinates.", "A point is defined by its coordinates."},
        {"This car is the best of it's class.", "This car is the best of its class."},
        {"I know whose going.", "I know who's going."},
        {"Take care of you're health.", "Take care of your health."},
        {"If their had been time, we would stay.", "If there had been time, we would stay."},
        {"She sat their knitting all day.", "She sat there knitting all day."},
        {"Every book was their.", "Every book was there."},
        {"It is fit that you be their, and soon.", "It is fit that you be there, and soon."},
        {"The new leader had a galvanic affect on morale.",
         "The new leader had a galvanic effect on morale."},
        {"Put the plans into affect quickly.", "Put the plans into effect quickly."},
        {"The rule takes affect today.", "The rule takes effect today."},
        {"It is, in affect, a ban.", "It is, in effect, a ban."},
        {"The noise doesn't effect me.", "The noise doesn't affect me."},
        {"You worry to much.", "You worry too much."},
        {"Please state you're case briefly.", "Please state your case briefly."},
        {"You can use it at home, to.", "You can use it at home, too."},
        {"Kings under who's rule the country languished.", "Kings under whose rule the country languished."},
        {"Redirect you're attention to the danger.", "Redirect your attention to the danger."},
        {"A husband who's wife has left.", "A husband whose wife has left."},
        {"They came for they're money.", "They came for their money."},
        {"I think their's a problem.", "I think there's a problem."},
        {"If their found to fail, their also too slow.", "If they're found to fail, they're also too slow."},
        {"The flags which effect the result shouldn't effect you.",
         "The flags which affect the result shouldn't affect you."},
        {"It is worth the paper its written on, whatever its called.",
         "It is worth the paper it's written on, whatever it's called."},
        {"She was branded a lose woman.", "She was branded a loose woman."},
        {"The dead men lost there bones.", "The dead men lost their bones."},
        // A plural not made with "-s" is a noun as its singular is.
        {"They take care of there children and there teeth.",
         "They take care of their children and their teeth."},
        {"Share the library or it's derivative works.", "Share the library or its derivative works."},
        {"You to can wear a nose mitten.", "You too can wear a nose mitten."},
        {"Make sure that they, to, receive it.", "Make sure that they, too, receive it."},
        {"If we loose the election, we go.", "If we lose the election, we go."},
        // By the part of speech of the neighbours: what may follow a possessive, where a verb
        // must follow "to", what "it's" and a noun do.
        {"They stayed their for a week.", "They stayed there for a week."},
        {"The keys are their but the car is gone.", "The keys are there but the car is gone."},
        {"I think their asleep.", "I think they're asleep."},
        {"Fortunately, their not coming.", "Fortunately, they're not coming."},
        {"We cannot grant there request.", "We cannot grant their request."},
        {"All rights belong to there respective owners.", "All rights belong to their respective owners."},
        {"Call me when its finished.", "Call me when it's finished."},
        {"Buy it if its good enough.", "Buy it if it's good enough."},
        {"Now, its best to wait.", "Now, it's best to wait."},
        {"Only its his car.", "Only it's his car."},
        {"But its what's left that counts.", "But it's what's left that counts."},
        {"It's handle was broken.", "Its handle was broken."},
        {"You are driving far to quickly.", "You are driving far too quickly."},
        {"That was his plan to.", "That was his plan too."},
        // After a noun an infinitive may follow, "to" stands for the infinitive.
        {"Leave it on unless you have a reason to.", "Leave it on unless you have a reason to."},
        {"The list had to many names.", "The list had too many names."},
        {"We are going too the library.", "We are going to the library."},
        {"Give it too her brother.", "Give it to her brother."},
        {"She earns more as a nurse now then she did.", "She earns more as a nurse now than she did."},
        {"Animals loose their fur in spring.", "Animals lose their fur in spring."},
        {"Nothing can she loose.", "Nothing can she lose."},
        {"Will the change effect us?", "Will the change affect us?"},
        {"It will have affect for new users.", "It will have effect for new users."},
        {"The greenhouse affect is real.", "The greenhouse effect is real."},
        {"A singer who's vocal skills are fading.", "A singer whose vocal skills are fading."},
        {"A town who's fiercely proud people cheered.", "A town whose fiercely proud people cheered."},
        // Words WordNet's corpora never tagged take their parts of speech from its index.
        {"The tribes kept there nomadic herds.", "The tribes kept their nomadic herds."},
        {"A shop who's markup is high.", "A shop whose markup is high."},
        {"He tried to officiously for hours.", "He tried too officiously for hours."},
    });
}

TEST(CorrectionQualityTest, MakesTheVerbAgreeWithHeSheIt) {
    expectAll({
        {"She write every day.", "She writes every day."},
        {"He don't know.", "He doesn't know."},
        {"He don’t know.", "He doesn't know."},
        {"It rain a lot here.", "It rains a lot here."},
        {"She watch the birds.", "She watches the birds."},
        {"He try hard.", "He tries hard."},
        {"He have a dog.", "He has a dog."},
        {"Sometimes it don't pay to be careful.", "Sometimes it doesn't pay to be careful."},
    });
    // What should be takes the verb's base form.
    EXPECT_EQ(suggestionOf("I would suggest he go, and she insisted it stay."),
              "I would suggest he go, and she insisted it stay.");
}

TEST(CorrectionQualityTest, MakesTheVerbAgreeWithWeAndThey) {
    expectAll({
        {"We was going to call you.", "We were going to call you."},
        {"They has a new car.", "They have a new car."},
        {"They doesn't know yet.", "They don't know yet."},
        {"Meeting you was a pleasure.", "Meeting you was a pleasure."},
        {"They were late, and we was too.", "They were late, and we were too."},
    });
}

TEST(CorrectionQualityTest, WritesHaveForOfAfterAModal) {
    expectAll({
        {"I would of done it.", "I would have done it."},
        {"We should of left earlier.", "We should have left earlier."},
        {"You could of been hurt.", "You could have been hurt."},
        {"She must of known.", "She must have known."},
        {"It could of course be late.", "It could of course be late."},
        {"What would of the rest become?", "What would of the rest become?"},
    });
}

TEST(CorrectionQualityTest, WritesTheBaseFormAfterASubjectAndAModal) {
    expectAll({
        {"He can sings very well.", "He can sing very well."},
        {"They will goes home, and it may costs more.", "They will go home, and it may cost more."},
        {"She should tries again, and I can watches it.", "She should try again, and I can watch it."},
        // Verbs that end in "-s" themselves, a modal that is a noun, and a question stay.
        {"They can pass, we must discuss it and he will focus.",
         "They can pass, we must discuss it and he will focus."},
        {"The will lives on, and the can holds water.", "The will lives on, and the can holds water."},
        {"What can sports teach us?", "What can sports teach us?"},
    });
}

TEST(CorrectionQualityTest, WritesTheParticipleAfterHave) {
    expectAll({
        {"They had went home.", "They had gone home."},
        {"She has never wrote to me.", "She has never written to me."},
        {"I've took the train.", "I've taken the train."},
        {"We had a saw and they had rose bushes.", "We had a saw and they had rose bushes."},
        {"I have done it, and you had run.", "I have done it, and you had run."},
    });
}

TEST(CorrectionQualityTest, ExplainsGrammarInBothLanguages) {
    CorrectResponse english = check("We waited a hour.", "en", "en");
    ASSERT_EQ(english.fixes.size(), 1u);
    EXPECT_NE(english.explanation.find("“an hour”"), std::string::npos);
    CorrectResponse vietnamese = check("We waited a hour.", "en", "vi");
    ASSERT_EQ(vietnamese.fixes.size(), 1u);
    EXPECT_NE(vietnamese.fixes[0].why, english.fixes[0].why);
    EXPECT_NE(vietnamese.explanation.find("âm"), std::string::npos);
}

TEST(CorrectionQualityTest, NamesTheConfusedPairInBothLanguages) {
    struct Named {
        std::string typed;
        std::vector<std::string> named; // in the English and in the Vietnamese explanation
    };
    const std::vector<Named> cases{
        {"Is their a telephone here?", {"“their” and “there”", "“their” và “there”"}},
        {"She is taller then her brother.", {"“then” and “than”", "“then” và “than”"}},
        {"I think its a good idea.", {"“its” and “it's”", "“its” và “it's”"}},
        {"Don't loose your keys.", {"“loose” and “lose”", "“loose” và “lose”"}},
    };
    for (const Named& c : cases) {
        std::string english = check(c.typed, "en", "en").explanation;
        std::string vietnamese = check(c.typed, "en", "vi").explanation;
        EXPECT_NE(english.find(c.named[0]), std::string::npos) << english;
        EXPECT_NE(vietnamese.find(c.named[1]), std::string::npos) << vietnamese;
        // Only the pair that was fixed is explained.
        EXPECT_EQ(english.find("“whose”"), std::string::npos) << english;
    }
}

TEST(CorrectionQualityTest, TellsOfMixedVariantsOnlyWhenTheTextMixesThem) {
    CorrectResponse mixed = check("The colour of the car was a nice color.", "en", "en");
    EXPECT_EQ(mixed.status, ResultStatus::unchanged);
    EXPECT_NE(mixed.explanation.find("American spelling (“color”) with British spelling (“colour”)"),
              std::string::npos)
        << mixed.explanation;
    EXPECT_NE(check("We honor the centre.", "en", "vi").explanation.find("Anh-Mỹ (“honor”)"),
              std::string::npos);
    CorrectResponse corrected = check("The colour of the car was a nice color, I beleive.", "en", "en");
    EXPECT_EQ(corrected.suggestion, "The colour of the car was a nice color, I believe.");
    EXPECT_NE(corrected.explanation.find("British spelling"), std::string::npos);
    for (const std::string text :
         {"The colour of the centre is grey.", "The color of the center is gray.", "We realize it is late."})
        EXPECT_EQ(check(text, "en", "en").explanation.find("spelling ("), std::string::npos) << text;
}

TEST(CorrectionQualityTest, KnowsRareWordsUnlessACommonWordIsOneSlipAway) {
    for (const std::string text : {
             "The endangered turtles were translocated.",
             "He lives thriftlessly from day to day.",
             "He is a real conversation stifler.",
             "Come to my arms, my beamish boy!",
             "The partitioner is fairly versatile, and you can preseed it.",
             // Written in several documents, though a common word is one slip away.
             "Filter it through sed, and name the codec.",
         })
        EXPECT_EQ(suggestionOf(text), text);
    expectAll({
        {"The plant neds water.", "The plant needs water."},
        // Unless that word is written far more than any other.
        {"In tis case the data is lost.", "In this case the data is lost."},
        {"Threw his cigarette inro the stream.", "Threw his cigarette into the stream."},
        // A letter moved past two others is one slip too.
        {"I think tath it works.", "I think that it works."},
        // Nor is a word made by rule ("genera" and "-ly", "pre" and "mission") one slip from a common word.
        {"It is generaly fine.", "It is generally fine."},
        {"You need premission to write.", "You need permission to write."},
        {"Wait untill tomorrow.", "Wait until tomorrow."},
        // Nor one a close slip from a fairly common word: a doubled letter dropped, an "e" left off.
        {"The party had ballons and music.", "The party had balloons and music."},
        {"She wore gold earings.", "She wore gold earrings."},
        {"He was very handsom.", "He was very handsome."},
        // Nor a fair slip from one of the commonest words.
        {"The test came back positif.", "The test came back positive."},
        // Nor are two words written as one ("rest" and "arrant", "under" and "stent") when a common
        // word is a likely slip.
        {"We went to the restarrant after the show.", "We went to the restaurant after the show."},
        {"I could not understent what he said.", "I could not understand what he said."},

        // A word of a borrowed phrase is no word alone.
        {"The fide was wrong.", "The fire was wrong."},
    });
}

// A letter few words begin with before a word, or a term joined to a term or a common word.
TEST(CorrectionQualityTest, KnowsTheNamesOfProgramsAndLibraries) {
    for (const std::string text : {
             "Run ctags, start gcloud and the xtree viewer, and link with pthreads.",
             "Link it with libssl, as perlapi says.",
             // The key beside the first before a word less common than "these".
             "Call tgamma on the dformats.",
             "Call fclose after fopen, and perror when it fails.",
             "Call testmod, then timetuple on the result.",
             "See perlsyn and perlop, then perlvar.",
             "Call lcfirst, then wantarray and sysread.",
         })
        EXPECT_EQ(suggestionOf(text), text);
    expectAll({
        // A first letter typed twice, the first two swapped and a term before a rare word are slips.
        {"No more is nneeded.", "No more is needed."},
        {"Please rwite it down.", "Please write it down."},
        {"Read the paramers first.", "Read the parameters first."},
        // The key beside the first struck with it or for it.
        {"Many of gthese methods can fail.", "Many of these methods can fail."},
        {"He soared qwith an undaunted wing.", "He soared with an undaunted wing."},
        {"The handler xlass is located in the module.", "The handler class is located in the module."},
        {"See the accessors described in ghis section.", "See the accessors described in this section."},
        // Or the first key missed.
        {"Part of the nformation is lost.", "Part of the information is lost."},
        {"As escribed in the manual, it works.", "As described in the manual, it works."},
    });
}

TEST(CorrectionQualityTest, WeighsTheSlipByHowCommonTheWordIs) {
    expectAll({
        {"She made gud marks in algebra.", "She made good marks in algebra."},
        {"He heard reports that tey were late.", "He heard reports that they were late."},
        {"She was invaluable in careing for the children.", "She was invaluable in caring for the children."},
        {"Sparkling crystals of the shandeleer.", "Sparkling crystals of the chandelier."},
        {"The endangered turtles weree translocated.", "The endangered turtles were translocated."},
        {"A unidirectional approach.", "A unidirectional approach."},
    });
}

TEST(CorrectionQualityTest, CapitalisesTheWordsEveryWriterCapitalises) {
    expectAll({
        {"He came on monday.", "He came on Monday."},
        {"I like english food.", "I like English food."},
        {"We met in febuary.", "We met in February."},
        {"She speaks Engish and Japannese well.", "She speaks English and Japanese well."},
        {"We met in Apirl.", "We met in April."},
    });
    for (const std::string text : {
             "Frida met Bingley in June, and they will march in May.",
             "Polish the china before the turkey is served.",
         })
        EXPECT_EQ(suggestionOf(text), text);
}

TEST(CorrectionQualityTest, ExplainsACapitalLeftOutInBothLanguages) {
    CorrectResponse english = check("He came on monday, I beleive.", "en", "en");
    ASSERT_EQ(english.fixes.size(), 2u);
    EXPECT_NE(english.fixes[0].why, english.fixes[1].why);
    CorrectResponse vietnamese = check("He came on monday, I beleive.", "en", "vi");
    ASSERT_EQ(vietnamese.fixes.size(), 2u);
    EXPECT_NE(vietnamese.fixes[0].why, english.fixes[0].why);
}

TEST(CorrectionQualityTest, KnowsOldAndSpokenFormsAndAgentNounsButNotTheirSlips) {
    for (const std::string text : {
             "'Tis better to have loved and lost, and ’twas said so.",
             "I ain't got nothin' to say, and he's goin’ home.",
             "Whither goest thou, and whence camest thou? Thou knowest.",
             "The Lord giveth and the Lord taketh away.",
             "The partitioner runs before the uploader.",
             "The patchers and matchers call the colorizers.",
         })
        EXPECT_EQ(suggestionOf(text), text);
    expectAll({
        {"He was a beginer at it.", "He was a beginner at it."},
        {"The governer spoke.", "The governor spoke."},
        {"He was gettin angry.", "He was getting angry."},
        {"It lies beneth the tree.", "It lies beneath the tree."},
    });
}

TEST(CorrectionQualityTest, LetsTheNeighboursChooseBetweenLikelySlips) {
    // Alone each typed word is likelier another slip: "due", "their", "let", "with", "had".
    expectAll({
        // "I haf no idea" is as well "I had no idea".
        {"You will haf to wait.", "You will have to wait."},
        {"If this dus not help, ask again.", "If this does not help, ask again."},
        {"Make sure theut the disk is empty.", "Make sure that the disk is empty."},
        {"It looks just lekt a window.", "It looks just like a window."},
        {"Press it wilh holding the key.", "Press it while holding the key."},
        {"It takes mooe than a minute.", "It takes more than a minute."},
        // Words of general English the manuals seldom write together: "see you tomorrow", "the most
        // beautiful", not "so you" nor "the mouse".
        {"I wil se you tomorrow.", "I will see you tomorrow."},
        {"It was the mous beautiful day.", "It was the most beautiful day."},
        // A part of a hyphenated word has the other parts and the words around the word beside it.
        {"The hardware is well-suppore by Linux.", "The hardware is well-supported by Linux."},
        {"He was a gental-looking man.", "He was a gentle-looking man."},
        // However often the manuals write "data structures", the neighbours do not outweigh a
        // much likelier slip.
        {"It uses a simple data stucture.", "It uses a simple data structure."},
        // Where the manuals write a candidate between both its neighbours, the model's doubt does
        // not count against it: "to falls to", "content top of" are likelier in its prose.
        {"Set it to fallse to disable the check.", "Set it to false to disable the check."},
        {"Returns the content typr of the response.", "Returns the content type of the response."},
        // A word the model does not know ("vacuumed") fits its neighbours no better than its rivals.
        {"I have to go vacume my room.", "I have to go vacuum my room."},
        // Beside its neighbours a candidate a little less likely alone than the ten likeliest wins;
        // a short word keeps only the ten, as too many rivals fit ("a dull and an elephant").
        {"I didn't kwon where to go.", "I didn't know where to go."},
        // A neighbour that lacks its apostrophe is read as meant.
        {"I didnt kwon where to go.", "I didn't know where to go."},
        {"Don't spect it to be quick.", "Don't expect it to be quick."},
        {"I saw a duk and an elephant.", "I saw a duck and an elephant."},
        // The ending typed tells the form, though the manuals write "Python type" and "the
        // examples below" more often.
        {"Convert the Python ytpes to SQLite values.", "Convert the Python types to SQLite values."},
        {"The exanple below shows it.", "The example below shows it."},
        {"Add the key paameter.", "Add the key parameter."},
    });
}

TEST(CorrectionQualityTest, KnowsTheTermsTheDocumentationWritesButNotTheirSlips) {
    for (const std::string text : {
             "Check the output of dmesg first.",
             "Read the README file.",
             "Mount the cdrom and run chroot.",
             "Use gzip and wget with systemd.",
             "The frontend runs tasksel.",
             "Write the iso image for amd machines.",
             "Perl pragmas and C typedefs are documented.",
             "Most distros ship the initializers.",
             // Long, and made of words, as terms are: no two slips of a word.
             "Configure the metastore service, then run combinediff.",
         })
        EXPECT_EQ(suggestionOf(text), text);
    expectAll({
        {"Install the pakages first.", "Install the packages first."},
        {"Use the systme tools.", "Use the system tools."},
        {"Open the confguration file.", "Open the configuration file."},
        // A term joined to a word ("exe" and "lent") is no term when one of the commonest words is a
        // fair slip from it.
        {"The results were exelent, and the change is ackward-compatible.",
         "The results were excellent, and the change is backward-compatible."},
    });
}

TEST(CorrectionQualityTest, TreatsBothVietnameseTonePlacementsAsOne) {
    EXPECT_EQ(service::vietnamese::otherTonePlacement("hòa"), "hoà");
    EXPECT_EQ(service::vietnamese::otherTonePlacement("hoà"), "hòa");
    EXPECT_EQ(service::vietnamese::otherTonePlacement("thủy"), "thuỷ");
    EXPECT_EQ(service::vietnamese::otherTonePlacement("khỏe"), "khoẻ");
    EXPECT_EQ(service::vietnamese::otherTonePlacement("quý"), "quý");
    EXPECT_EQ(service::vietnamese::otherTonePlacement("hoàn"), "hoàn");
    for (const std::string text : {
             "Cộng hòa xã hội chủ nghĩa Việt Nam.",
             "Cộng hoà xã hội chủ nghĩa Việt Nam.",
             "Nhà máy thủy điện rất lớn.",
             "Cô ấy hit một cú top rất đẹp.",
         })
        EXPECT_EQ(suggestionOf(text, "vi"), text);
    EXPECT_EQ(check("Toi rat thich an pho", "vi").detectedLanguage, "vi");
    EXPECT_EQ(suggestionOf("Tôi rất thich ăn phở", "vi"), "Tôi rất thích ăn phở");
}

} // namespace
} // namespace clarivo
