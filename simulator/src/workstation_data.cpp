/*
 * Loads users, waiting products and questions from JSON files, writing demo content first where a
 * file is missing, and serves them from memory. The constructor does all the reading and checking
 * through readOrCreate(), forEachObject() and the typed readers text() and integer(). Afterwards
 * users_ and questions_ no longer change and are read without a lock, while the product queues
 * change with each take or enqueue and are guarded by mutex_. Queue changes are not written back,
 * so a new run starts from the file again.
 */
#include "workstation_data.h"

#include "bounded_json.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using json = nlohmann::ordered_json;

const char* const kAppVersion = TAVREL_SIM_APP_VERSION;

// The order matters, since firstUser() returns the first entry. The ids 17, 42 and 58 are the ones
// demoProducts() refers to. The third user has letters outside ASCII in name and password, which
// exercises the encoding of sign-in data.
json demoUsers() {
    const auto user = [](const char* name, const char* password, int id, const char* warehouse) {
        return json{{"user_name", name},
                    {"password", password},
                    {"user_id", id},
                    {"warehouse_name", warehouse},
                    {"app_version", kAppVersion}};
    };
    return json::array({user("operator1", "lager2024", 17, "Lager Nord"),
                        user("operator2", "kamera-42", 42, "Lager Nord"),
                        user("jürgen", "Grüße-2024", 58, "Lager Süd")});
}

// Products of one user are queued in the order listed here, so user 17 starts with L-1001. "Regal
// 7 & 8" has spaces and an ampersand, which a client must encode when it puts the number into a
// URL.
json demoProducts() {
    const auto product = [](int userId, const char* ovp, const char* article, const char* brand,
                            const char* lager) {
        return json{{"user_id", userId},
                    {"OVP", ovp},
                    {"article_number", article},
                    {"brand_name", brand},
                    {"lager_number", lager}};
    };
    return json::array({
        product(17, "No", "4006381333931", "Nordwerk", "L-1001"),
        product(17, "Yes", "4012345678901", "Kaltfrost", "L-1002"),
        product(17, "No", "4098765432109", "Herdmann", "Regal 7 & 8"),
        product(42, "Yes", "4011111111111", "Nordwerk", "L-2001"),
        product(58, "No", "4022222222222", "Waschgut", "L-3001"),
    });
}

json demoQuestions() {
    const auto question = [](const char* category, const char* translated, int number) {
        return json{{"category", category}, {"translated", translated}, {"question_no", number}};
    };
    // The library turns a braced list into an object when each entry is a pair that begins with a
    // string, as the locales do. The inner lists hold objects, not pairs, and so become arrays.
    return {
        {"de_DE",
         {question("condition", "Ist die Verpackung beschädigt?", 1),
          question("condition", "Fehlen Teile?", 2),
          question("function", "Lässt sich das Gerät einschalten?", 3)}},
        {"en_US",
         {question("condition", "Is the packaging damaged?", 1),
          question("condition", "Are parts missing?", 2),
          question("function", "Does the appliance switch on?", 3)}},
        {"ro_RO",
         {question("condition", "Este ambalajul deteriorat?", 1),
          question("condition", "Lipsesc piese?", 2),
          question("function", "Aparatul pornește?", 3)}},
    };
}

// Returns the same content whether the file was just written or existed already. An existing file
// is never overwritten, even when it cannot be parsed: that throws, so an editing mistake does not
// cost the user the file.
json readOrCreate(const std::filesystem::path& file, const json& demo) {
    if (!std::filesystem::exists(file)) {
        std::ofstream out(file);
        out << demo.dump(2) << '\n';
        if (!out) {
            throw std::runtime_error("cannot write " + file.string());
        }
        return demo;
    }
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    json content = bounded_json::parse<json>(text);
    // Reading through istreambuf_iterator leaves the stream's flags alone, so !in here reports a
    // file that could not be opened, not the end of the text.
    if (!in || content.is_discarded()) {
        throw std::runtime_error("cannot read JSON from " + file.string());
    }
    return content;
}

// Looks up a key and tests its type with the predicate passed in, such as &json::is_string. The
// result refers into object and must not outlive it. The std::invalid_argument thrown here gets
// the file's name added in forEachObject().
const json& field(const json& object, const char* key, bool (json::*isType)() const noexcept) {
    const auto found = object.find(key);
    if (found == object.end() || !((*found).*isType)()) {
        throw std::invalid_argument(std::string("missing or mistyped \"") + key + "\"");
    }
    return *found;
}

std::string text(const json& object, const char* key) {
    return field(object, key, &json::is_string).get<std::string>();
}

// Accepts 17 but neither 17.0 nor "17", since those are parsed as a floating-point number and as
// text.
std::int64_t integer(const json& object, const char* key) {
    return field(object, key, &json::is_number_integer).get<std::int64_t>();
}

// Calls read for each entry in file order and stops at the first bad one. Errors about an entry
// change from std::invalid_argument to std::runtime_error, the type the constructor promises, with
// the path in front.
template <typename Reader>
void forEachObject(const json& list, const std::filesystem::path& file, Reader read) {
    if (!list.is_array()) {
        throw std::runtime_error(file.string() + ": expected a JSON array");
    }
    for (const json& entry : list) {
        try {
            if (!entry.is_object()) {
                throw std::invalid_argument("entry is not an object");
            }
            read(entry);
        } catch (const std::invalid_argument& error) {
            throw std::runtime_error(file.string() + ": " + error.what());
        }
    }
}

} // namespace

WaitingProduct WaitingProduct::fromJson(const json& object) {
    if (!object.is_object()) {
        throw std::invalid_argument("a product is a JSON object");
    }
    // The values follow the order of the struct's members. A braced list is evaluated from left to
    // right, so with several keys missing the message names the first of them.
    return {text(object, "OVP"), text(object, "article_number"), text(object, "brand_name"),
            text(object, "lager_number")};
}

// Uses the same four keys as fromJson(), so a product survives the round trip. The user's id is
// not among them, because it belongs to the queue and not to the product.
json WaitingProduct::toJson() const {
    return {{"OVP", ovp},
            {"article_number", articleNumber},
            {"brand_name", brandName},
            {"lager_number", lagerNumber}};
}

WorkstationData::WorkstationData(const std::filesystem::path& dir) {
    const auto usersFile = dir / "users.json";
    forEachObject(readOrCreate(usersFile, demoUsers()), usersFile, [this](const json& entry) {
        users_.push_back({text(entry, "user_name"), text(entry, "password"),
                          integer(entry, "user_id"), text(entry, "warehouse_name"),
                          text(entry, "app_version")});
    });
    // firstUser() calls front(), which is undefined on an empty vector, so an empty list has to
    // fail here.
    if (users_.empty()) {
        throw std::runtime_error(usersFile.string() + ": no users");
    }

    const auto productsFile = dir / "products.json";
    forEachObject(readOrCreate(productsFile, demoProducts()), productsFile,
                  [this](const json& entry) {
                      // The [] access creates a user's queue at the first product, and push_back
                      // keeps the order of the file.
                      queues_[integer(entry, "user_id")].push_back(WaitingProduct::fromJson(entry));
                  });

    const auto questionsFile = dir / "questions.json";
    questions_ = readOrCreate(questionsFile, demoQuestions());
    // questions() looks locales up by key, which needs an object. The lists inside are passed on
    // unchecked.
    if (!questions_.is_object()) {
        throw std::runtime_error(questionsFile.string() + ": expected an object of locales");
    }
}

// Compares name and password byte for byte, so upper and lower case differ. An unknown name and a
// wrong password give the same empty result.
std::optional<WorkstationUser> WorkstationData::authenticate(const std::string& name,
                                                             const std::string& password) const {
    for (const auto& user : users_) {
        if (user.name == name && user.password == password) {
            return user;
        }
    }
    return std::nullopt;
}

std::optional<WaitingProduct> WorkstationData::takeNextProduct(std::int64_t userId) {
    const std::lock_guard lock(mutex_);
    // For an unknown id this inserts an empty queue, so even a call that finds nothing changes the
    // map and needs the lock.
    auto& queue = queues_[userId];
    if (queue.empty()) {
        return std::nullopt;
    }
    // Moved out before pop_front(), which destroys the element.
    WaitingProduct product = std::move(queue.front());
    queue.pop_front();
    return product;
}

void WorkstationData::enqueue(std::int64_t userId, WaitingProduct product) {
    const std::lock_guard lock(mutex_);
    queues_[userId].push_back(std::move(product));
}

// Returns a copy, so the caller may change its list without touching the stored one.
std::optional<json> WorkstationData::questions(const std::string& locale) const {
    const auto found = questions_.find(locale);
    if (found == questions_.end()) {
        return std::nullopt;
    }
    return *found;
}
