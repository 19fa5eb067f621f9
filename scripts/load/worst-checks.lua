-- wrk script: the most expensive valid checks, every one different. Each body is close to the
-- 64 KiB limit and holds at most 1,000 characters, cycling through four kinds: words just short
-- of the length past which the service skips suggestion work (letters carrying 35 combining
-- marks each), words just past it, a single word of 999 such letters (some 60 KB), and plain
-- made-up words of 3 to 12 letters. Every check has an
-- installation of its own and a language, explanation language and tone of its own, so that
-- neither the caches nor the rate limit ever see the same key twice.
local languages = {"en", "es", "fr", "de", "vi"}
local explains = {"en", "vi"}
local tones = {"natural", "professional"}
local letters = "abcdefghijklmnopqrstuvwxyz"

local counter = 0
thread_id = 0
c200, c429, c503, cother = 0, 0, 0, 0

local threads = {}
function setup(thread)
    thread:set("thread_id", #threads)
    table.insert(threads, thread)
end

local function letter()
    local at = math.random(1, #letters)
    return letters:sub(at, at)
end

-- A letter with `marks` combining marks from U+0300 to U+033F (two bytes each).
local function marked(marks)
    local parts = {letter()}
    for index = 1, marks do
        parts[index + 1] = string.char(0xCC, math.random(0x80, 0xBF))
    end
    return table.concat(parts)
end

-- Words of `size` letters with `marks` marks each, separated by spaces, up to 1,000 characters.
local function markedWords(size, marks)
    local words = {}
    local characters = 0
    while characters + size + 1 <= 1000 do
        local word = {}
        for index = 1, size do
            word[index] = marked(marks)
        end
        words[#words + 1] = table.concat(word)
        characters = characters + size + 1
    end
    return table.concat(words, " ")
end

local function plainWords()
    local words = {}
    local characters = 0
    while true do
        local size = math.random(3, 12)
        if characters + size + 1 > 1000 then break end
        local word = {}
        for index = 1, size do
            word[index] = letter()
        end
        words[#words + 1] = table.concat(word)
        characters = characters + size + 1
    end
    return table.concat(words, " ")
end

function init(args)
    math.randomseed(os.time() * 100 + thread_id)
end

function request()
    counter = counter + 1
    local kind = counter % 4
    local text
    if kind == 0 then
        text = markedWords(3, 35)  -- 213 bytes a word: under the 256 past which work is skipped
    elseif kind == 1 then
        text = markedWords(4, 35)  -- 284 bytes a word
    elseif kind == 2 then
        text = markedWords(999, 30)  -- one word of 60,939 bytes
    else
        text = plainWords()
    end
    local body = string.format('{"text":"%s","targetLanguage":"%s","explainLanguage":"%s","tone":"%s"}', text,
        languages[counter % #languages + 1], explains[counter % #explains + 1],
        tones[math.floor(counter / 2) % #tones + 1])
    local headers = {
        ["Content-Type"] = "application/json",
        ["X-Clarivo-Client"] = "linux/0.1.0",
        ["X-Clarivo-Install"] = string.format("load-%d-%d", thread_id, counter),
    }
    return wrk.format("POST", "/v1/correct/text", headers, body)
end

function response(status, headers, body)
    if status == 200 then c200 = c200 + 1
    elseif status == 429 then c429 = c429 + 1
    elseif status == 503 then c503 = c503 + 1
    else cother = cother + 1 end
end

function done(summary, latency, requests)
    local totals = {c200 = 0, c429 = 0, c503 = 0, cother = 0}
    for _, thread in ipairs(threads) do
        for name, _ in pairs(totals) do
            totals[name] = totals[name] + thread:get(name)
        end
    end
    io.write(string.format("answers: 200 %d, 429 %d, 503 %d, other %d; socket errors %d\n", totals.c200,
        totals.c429, totals.c503, totals.cother, summary.errors.connect + summary.errors.read +
        summary.errors.write + summary.errors.timeout))
    io.write(string.format("latency p50 %.1f ms, p99 %.1f ms\n", latency:percentile(50) / 1000,
        latency:percentile(99) / 1000))
end
