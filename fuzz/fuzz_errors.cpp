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
        // Half the inputs have their longest list read one element at a time, as a long answer's is.
        document.emplace(input.body, (input.selector & 2) ? 0 : JsonDocument::elementwiseFrom);
        document->checkElements();
    } catch (const JsonSyntaxFault &) {
        return 0;
    } catch (const JsonElementRefused &) {
        return 0;
    }
    const JsonValue &answer = document->root();
    (void)api::firstOfErrors(answer);
    for (const api::Outcome outcome : {api::Outcome::GenericText, api::Outcome::AuthorisationText,
             api::Outcome::Message, api::Outcome::Error, api::Outcome::FirstOfErrors, api::Outcome::ErrorsAsText}) {
        try {
            if (api::failureText(outcome, answer).isNull())
                std::abort(); // never none
        } catch (const api::ExchangeFault &) { }
    }
    for (const api::Family &family : {api::Families::login, api::Families::logoutUser, api::Families::changePassword,
             api::Families::payment, api::Families::category}) {
        api::Exchange exchange;
        exchange.answer = {input.status, input.body, "application/json", {}};
        (void)api::respond<std::monostate>(family, exchange, api::noData());
    }
    return 0;
}
