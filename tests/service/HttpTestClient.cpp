#include "HttpTestClient.h"

#include "core/JsonCoding.h"

#include <curl/curl.h>
#include <memory>

namespace clarivo::testing_support {
namespace {

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* target) {
    std::string line(data, size * count);
    constexpr std::string_view name = "retry-after:";
    std::string lowered;
    for (char c : line.substr(0, name.size()))
        lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lowered == name) {
        std::string value = line.substr(name.size());
        while (!value.empty() && (value.front() == ' '))
            value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        *static_cast<std::optional<std::string>*>(target) = value;
    }
    return size * count;
}

} // namespace

HttpReply httpRequest(int port, const std::string& method, const std::string& path,
                      const std::optional<std::string>& body, const std::vector<std::string>& headers) {
    HttpReply reply;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    if (body)
        list = curl_slist_append(list, "Content-Type: application/json");
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(list, curl_slist_free_all);
    std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    if (body) {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &collectHeader);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.retryAfter);
    if (curl_easy_perform(curl.get()) == CURLE_OK)
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

std::string checkBody(const std::string& text, const std::string& target, const std::string& explain,
                      const std::string& tone) {
    return json::dump(
        json::Json{{"text", text}, {"targetLanguage", target}, {"explainLanguage", explain}, {"tone", tone}});
}

} // namespace clarivo::testing_support
