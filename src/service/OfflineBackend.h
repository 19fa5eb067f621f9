#pragma once

#include "service/CorrectionBackend.h"
#include "service/GrammarRules.h"
#include "service/RuleTables.h"
#include "service/SpellChecker.h"
#include "service/VietnameseSyllables.h"
#include "service/WordScanner.h"
#include "service/WorkPool.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clarivo::service {

// Corrects without a network: spelling from the system's dictionaries plus the rule tables,
// in the language detected in the text. It does not translate or offer alternatives.
class OfflineBackend final : public CorrectionBackend {
public:
    // Beyond this many misspelled words a request gets no more suggestions (each costs
    // milliseconds); the words still count as unknown.
    static constexpr std::size_t maxSuggestionsPerRequest = 12;

    // The data files installed beside the program, or the source tree's for one not installed.
    static std::filesystem::path defaultDataDirectory();

    // Starts loading every dictionary on a thread of its own; checks meanwhile wait, within
    // their deadline, for the dictionary they need. Throws std::runtime_error (RuleTableError
    // for a rule table) when a data file is missing or malformed.
    explicit OfflineBackend(std::filesystem::path dictionaryDirectory,
                            std::filesystem::path englishLists = EnglishLexicon::systemDirectory,
                            const std::filesystem::path& dataDirectory = defaultDataDirectory());
    ~OfflineBackend() override;

    BackendResult correct(const CorrectRequest& request, const WorkDeadline& deadline) override;
    RemoteConfig config() const override;

    SpellChecker& spelling() { return spelling_; }
    // False when the deadline passed first.
    bool awaitDictionary(std::string_view language, const WorkDeadline& deadline);
    // Until every served dictionary has loaded: until then a text's language may be decided
    // without the dictionaries still loading.
    bool awaitEveryDictionary(const WorkDeadline& deadline);

private:
    void loadAll();
    // Whether the language's dictionary files are present.
    bool offers(std::string_view language) const;
    // Whether its dictionary has loaded, and loaded well.
    bool ready(std::string_view language);
    // Words of the text a loaded dictionary knows; 0 for one not loaded yet.
    std::size_t knownWords(std::string_view language, std::string_view text, const std::vector<Word>& words);
    bool looksVietnamese(std::string_view text, const std::vector<Word>& words);
    std::string language(std::string_view text, std::string_view hint);

    VietnameseSyllables syllables_;
    RuleTables tables_;
    grammar::GrammarRules grammar_;
    SpellChecker spelling_;
    std::vector<std::string> served_;
    std::mutex loading_;
    std::condition_variable loaded_;
    WorkPool suggestions_;
    std::thread loader_;
};

} // namespace clarivo::service
