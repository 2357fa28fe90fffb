// The directories: customers, drivers, vehicles and the personnel, each created with the defaults the back
// end fills in.

#include "support/fake_resource_helpers.h"
#include "support/fake_resources.h"

using namespace Qt::StringLiterals;
using namespace FakeResources;

namespace {

/// An employee as the back end sends it: its salary payments nested.
Json employeeView(const FakeStore &store, Json employee)
{
    // The id must be a number here: get throws on a null or a text.
    const qint64 id = employee["id"].get<qint64>();
    // A transaction belongs to the employee when ref_type is "employee" and ref_id is this id.
    // integer() also reads a ref_id kept as text, so "3" matches employee 3, while a missing one
    // matches nobody. The list is added to this function's own copy of the employee, so the
    // nesting does not reach the stored record.
    employee["salary_transactions"] = store.select(u"transactions"_s, [id](const Json &transaction) {
        return valueOr(transaction, "ref_type") == "employee" && integer(valueOr(transaction, "ref_id")) == id;
    });
    return employee;
}

// Picks the fields a client may set. A key absent from the body stays absent here, so an update
// does not pass it on as null, and a key outside this list, such as "company_id", is ignored.
Json employeeFields(const Json &body)
{
    Json fields = Json::object();
    for (const char *key : {"name", "phone", "address", "position"})
        if (body.contains(key))
            fields[key] = body[key];
    // The rate is sent as "salary_rate" but kept as "base_salary", always as a number: the text
    // "1500.0" becomes 1500, and a text that is no number becomes 0.
    if (body.contains("salary_rate"))
        fields["base_salary"] = amount(number(body["salary_rate"]));
    return fields;
}

} // namespace

void addDirectoryRoutes(FakeBackend &backend)
{
    // The handlers below capture this store by reference, so it has to live as long as the routes
    // do.
    FakeStore &store = backend.store();
    store.seed(u"customers"_s, u":/fake/customers.json"_s);
    store.seed(u"drivers"_s, u":/fake/drivers.json"_s);
    store.seed(u"vehicles"_s, u":/fake/vehicles.json"_s);
    store.seed(u"employees"_s, u":/fake/employees.json"_s);

    // The two empty functions mean no filter and no view: every customer is listed exactly as
    // stored.
    backend.keptList(u"/customers"_s, {u"customers"_s, "customers", {}, {}});
    backend.route(Method::Post, u"/customers"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json body = request.json();
        // The fallback "" makes a missing name fail in the same way as an empty one. This refusal
        // is a 400, whereas drivers and vehicles answer 422.
        if (valueOr(body, "name", "") == "")
            return FakeResponse::message(u"Le nom du client est obligatoire."_s, 400);
        const Json customer = store.create(u"customers"_s,
            {{"name", body["name"]}, {"phone", valueOr(body, "phone")}, {"address", nullptr},
                {"customer_type", "retail"}, {"is_active", true}});
        return FakeResponse::json({{"message", "Client ajouté avec succès."}, {"customer", customer}});
    });

    backend.keptList(u"/drivers"_s, {u"drivers"_s, "drivers", {}, {}});
    backend.route(Method::Post, u"/drivers"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json body = request.json();
        if (valueOr(body, "name", "") == "")
            return FakeResponse::message(u"Le nom du chauffeur est obligatoire."_s, 422);
        // The body gives the name alone; the other fields start from fixed values. is_active is
        // the number 1 here and true for customers, so a client has to accept both forms.
        const Json driver = store.create(u"drivers"_s,
            {{"name", body["name"]}, {"phone", nullptr}, {"numero_permis", nullptr}, {"is_active", 1},
                {"shipments_count", 0}});
        return FakeResponse::json({{"message", "Chauffeur ajouté avec succès."}, {"driver", driver}});
    });

    backend.keptList(u"/vehicles"_s, {u"vehicles"_s, "vehicles", {}, {}});
    backend.route(Method::Post, u"/vehicles"_s, [&store](const FakeRequest &request, const Ids &) {
        const Json body = request.json();
        const Json plate = valueOr(body, "plate_number", "");
        if (plate == "")
            return FakeResponse::message(u"L'immatriculation est obligatoire."_s, 422);
        // The comparison is exact, so plates differing in case or blanks count as different. The
        // lambda reads a const record, which requires every stored vehicle to have a
        // "plate_number" key.
        if (!store.select(u"vehicles"_s, [&](const Json &v) { return v["plate_number"] == plate; }).empty())
            return FakeResponse::message(u"Cette immatriculation existe déjà."_s, 422);
        const Json vehicle = store.create(u"vehicles"_s,
            {{"plate_number", plate}, {"brand", valueOr(body, "brand")}, {"type", nullptr}, {"is_active", 1},
                {"shipments_count", 0}});
        return FakeResponse::json({{"message", "Véhicule ajouté avec succès."}, {"vehicle", vehicle}});
    });

    // The id in this path is a company's, while in the PUT route below it is an employee's. A
    // company without employees gets an empty list, not a 404.
    backend.route(Method::Get, u"/employees/{id}"_s, [&store](const FakeRequest &, const Ids &ids) {
        Json employees = Json::array();
        for (const Json &employee : store.list(u"employees"_s))
            if (integer(valueOr(employee, "company_id")) == ids[0])
                employees.push_back(employeeView(store, employee));
        return FakeResponse::json({{"employees", employees}});
    });
    backend.route(Method::Post, u"/employees"_s, [&store](const FakeRequest &request, const Ids &) {
        Json fields = employeeFields(request.json());
        if (valueOr(fields, "name", "") == "")
            return FakeResponse::message(u"Le nom de l'employé est obligatoire."_s, 400);
        // Every employee created here belongs to company 1, so it appears under /employees/1
        // whatever company the body names.
        fields["company_id"] = 1;
        fields["is_active"] = 1;
        const Json employee = store.create(u"employees"_s, fields);
        return FakeResponse::json(
            {{"message", "Employé ajouté avec succès."}, {"employee", employeeView(store, employee)}});
    });
    backend.route(Method::Put, u"/employees/{id}"_s, [&store](const FakeRequest &request, const Ids &ids) {
        // The result is empty when there is no such employee, hence the check before it is
        // dereferenced for the view.
        const auto employee = store.update(u"employees"_s, ids[0], employeeFields(request.json()));
        if (!employee)
            return FakeResponse::message(u"Employé introuvable."_s, 404);
        return FakeResponse::json({{"message", "Employé mis à jour."}, {"employee", employeeView(store, *employee)}});
    });
}
