#pragma once

#include "service/CorrectionBackend.h"
#include "service/GrammarRules.h"
#include "service/RuleTables.h"
#include "service/SpellChecker.h"

#include <cstddef>
#include <filesystem>
#include <thread>

namespace clarivo::service {

// Corrects without a network: spelling from the system's dictionaries plus the rule tables,
// in the language detected in the text. It does not translate or offer alternatives.
class OfflineBackend final : public CorrectionBackend {
public:
    // Beyond this many misspelled words a request gets no more suggestions (each costs
    // milliseconds); the words still count as unknown.
    static constexpr std::size_t maxSuggestionsPerRequest = 12;

    // Throws RuleTableError when a rule table in `dataDirectory` is missing or malformed.
    explicit OfflineBackend(std::filesystem::path dictionaryDirectory,
                            const std::filesystem::path& dataDirectory = RuleTables::besideExecutable(),
                            std::filesystem::path englishLists = EnglishLexicon::systemDirectory);
    ~OfflineBackend() override;

    // Loads every dictionary on a thread of its own; checks meanwhile wait only for the
    // dictionary they need.
    void startLoading();

    BackendResult correct(const CorrectRequest& request, const WorkDeadline& deadline) override;
    RemoteConfig config() const override;

    SpellChecker& spelling() { return spelling_; }

private:
    std::string language(std::string_view text, std::string_view hint);

    RuleTables tables_;
    grammar::GrammarRules grammar_;
    SpellChecker spelling_;
    std::thread loader_;
};

} // namespace clarivo::service
