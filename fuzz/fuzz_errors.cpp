// The server texts of a failure: "message", "error", the first of "errors" and "errors" as a text, for every
// outcome; and the failure mapping of every family. None but a fault may escape.

#include "app/services/bases/answer_reading.h"
#include "fuzz/fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzAnswer input = splitFuzzInput(data, size);
    std::optional<JsonDocument> document;
    try {
        document.emplace(input.body);
    } catch (const JsonSyntaxFault &) {
        return 0;
    }
    const JsonValue &answer = document->root();
    (void)firstOfErrors(answer);
    for (const Outcome outcome : {Outcome::GenericText, Outcome::AuthorisationText, Outcome::Message, Outcome::Error,
             Outcome::FirstOfErrors, Outcome::ErrorsAsText}) {
        try {
            if (failureText(outcome, answer).isNull())
                std::abort(); // never none
        } catch (const ExchangeFault &) { }
    }
    for (const Family &family :
        {Families::login, Families::logoutUser, Families::changePassword, Families::payment, Families::category}) {
        Exchange exchange;
        exchange.answer = {input.status, input.body, "application/json"};
        (void)respond<std::monostate>(family, exchange, noData());
    }
    return 0;
}
