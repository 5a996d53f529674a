#pragma once
// The one REST client of the milk distribution module. Every operation is a row of a table (verb, path,
// query words, body, failure rule; the core's rows beside the client, each subsystem's in its own folder);
// `call` builds the request from the row and the caller's arguments, sends it through the HTTP service and
// hands back the envelope. A failed request comes back as an envelope with status false under the row's
// failure rule and is never thrown.
//
// Arguments are one JSON object: the ids of the path ("id", "stopId", "partnerId"), the query and
// body keys by their wire names, and "body" for operations that send the caller's map unchanged.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BaseService;

namespace milk {

enum class Verb { Get, Post, Put, Delete, Download };
// When a query or built body key is sent.
enum class Keep {
    Given,      // present and not null (an empty text is sent)
    UnlessAll,  // given and not the text "ALL"
    NonEmpty,   // given and not the empty text
    NonZero,    // given and not 0 (a number below 1 counts as 0 for counts)
    Always,     // always, an absent value as the empty text (query) or null (body)
    Fixed,      // the row's own value (a JSON literal: 20, true, "true")
    DateFilter, // non-empty; then the DateBound keys stay out
    DateBound,  // given, and only without a date filter
    Joined,     // a list joined with "," into one text, always sent
    Repeated,   // a list, the key repeated once per element; none when empty
};
enum class Body { None, Caller, Empty, Built };
enum class Failure { Shared, BodyMessage, Extracted, ErrorBody };

struct Field
{
    const char *key;
    Keep keep;
    const char *fixed = nullptr;
};

struct Operation
{
    const char *name;
    Verb verb;
    QString path; // with "<id>", "<stopId>", "<partnerId>" placeholders
    std::vector<Field> query;
    Body body = Body::None;
    std::vector<Field> bodyFields;
    Failure failure = Failure::Shared;
};

// A subsystem's calls join the table through a static CallTable of its own (milk/<subsystem>/*Calls.cpp).
struct CallTable
{
    explicit CallTable(std::vector<Operation> (*rows)());
};

// The shorthands the call tables are written in.
namespace calls {
using V = Verb;
using K = Keep;
using B = Body;
using F = Failure;

inline QString at(const QString &base, const char *suffix) { return base + QLatin1String(suffix); }

inline std::vector<Field> join(std::vector<Field> a, const std::vector<Field> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The date family of the demand and dispatch lists.
inline std::vector<Field> dateFamily(bool withDate)
{
    std::vector<Field> f{{"dateFilter", K::DateFilter}};
    if (withDate)
        f.push_back({"date", K::DateBound});
    f.push_back({"dateFrom", K::DateBound});
    f.push_back({"dateTo", K::DateBound});
    return f;
}

inline const std::vector<Field> kPage{{"page", K::Always}, {"limit", K::Fixed, "20"}};
} // namespace calls

// Every operation of the module, one row each: the core's and every subsystem's.
const std::vector<Operation> &operations();
const Operation *operation(const QString &name);

// The request a row makes of these arguments (for the client and its tests).
struct Request
{
    Verb verb = Verb::Get;
    QString path;                          // ids written in, percent-encoded
    std::vector<std::pair<QString, QString>> query; // in row order; repeated keys repeat
    std::optional<Json> body;              // none: no body at all
};
// Raises std::invalid_argument for an unknown operation or a missing path id.
Request buildRequest(const Operation &op, const Json &args);

// The envelope of a failed request under a rule.
BaseResponse failureEnvelope(Failure rule, const RequestFailure &failure);

} // namespace milk

class MilkDistributionRepo
{
public:
    // Over the HTTP service registered when a call starts (a call-local one when none is).
    MilkDistributionRepo();
    explicit MilkDistributionRepo(BaseService *service) : m_service(service) {}
    // A copy of the registered client (over the same HTTP service), or a client of its own when none is
    // registered or the look-up fails.
    static std::shared_ptr<MilkDistributionRepo> registered();

    // Runs one operation of the table. Errors other than a failed request (an unknown operation, a 2xx
    // body that is no envelope) reach the caller.
    QCoro::Task<BaseResponse> call(QString operation, Json args = Json::object());

    // Downloads base URL + path (+ query) into <documents>/Downloads/<fileName> and returns the full
    // path. Only a 2xx answer is written; a redirect is followed only to the same origin; a failure
    // leaves no file. Raises std::runtime_error on any failure.
    using Progress = std::function<void(double)>;
    QCoro::Task<QString> downloadFile(QString path, QString fileName, Progress progress,
                                      std::vector<std::pair<QString, QString>> query);

    // The owner-dashboard export ("excel", "csv" or "pdf"): the saved file's path, none on any error.
    QCoro::Task<std::optional<QString>> exportOwnerDashboard(QString format, Json args, Progress progress = {});

    // Opens a saved file with the system's application; replaced in tests.
    static void setFileOpener(std::function<bool(const QString &)> opener);
    // The folder downloads go to.
    static QString downloadsFolder();

private:
    BaseService *m_service = nullptr;
};
