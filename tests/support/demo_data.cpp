/*
 * Builds a haulage and trading company's records from the short lists at the top and dice rolled
 * from a fixed seed, and writes them into a FakeStore. A Generator keeps each table as a JSON
 * array; the directories and shop goods come first, because shipments, distributions, salaries and
 * sales look them up by id. Each business event also adds a transaction that holds its payments
 * and, for most, a nested copy of the record behind it. Transactions are sorted and numbered only
 * once all of them exist. Dates are reckoned back from the day given.
 */
#include "support/demo_data.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace demo {

namespace {

using Json = nlohmann::ordered_json;

// A null phone or address means the person has none; text() turns it into a JSON null.
struct Person
{
    const char *name;
    const char *phone;
    const char *address;
};

// The position gives the article's id, counted from 1, and shipment() reads the price back at id -
// 1, so the order here ties both together. The last price has half a franc, so some amounts have a
// fraction.
constexpr std::array<std::pair<const char *, double>, 12> articleList {
    {{"Sac de riz 50 kg", 18500}, {"Carton d'huile végétale", 14500}, {"Ciment 50 kg", 4500},
        {"Sucre en poudre 25 kg", 16000}, {"Farine de blé 50 kg", 21000}, {"Lait en poudre (carton)", 27500},
        {"Savon de Marseille (carton)", 9500}, {"Tôle ondulée", 6500}, {"Fer à béton 12 mm", 5200},
        {"Pâtes alimentaires (carton)", 8750}, {"Thé vert (carton)", 12500}, {"Oignons (sac de 25 kg)", 7500.5}}};

// Ids follow this order too. One customer has no phone and another no address, so both null cases
// occur in the records.
constexpr std::array<Person, 10> customerList {
    {{"Boutique Ndiaye", "+221 77 412 10 01", "Thiès"}, {"Alimentation Fall", "+221 77 523 20 02", "Kaolack"},
        {"Mme Sow", nullptr, "Saint-Louis"}, {"Quincaillerie Diop", "+221 76 634 30 03", "Touba"},
        {"Établissements Sarr & Fils", "+221 33 845 40 04", "Mbour"}, {"Épicerie Thiam", "+221 78 156 50 05", nullptr},
        {"Dépôt Guèye", "+221 77 267 60 06", "Diourbel"}, {"Société Kane Négoce", "+221 33 978 70 07", "Ziguinchor"},
        {"M. Faye", "+221 70 389 80 08", "Kolda"}, {"Marché Sandaga — étal 14", "+221 77 490 90 09", "Dakar"}}};

// Name and permit number, null where there is none. The third driver has no permit and is also the
// one directories() marks inactive.
constexpr std::array<std::pair<const char *, const char *>, 6> driverList {
    {{"Moussa Ba", "SN-4512-B"}, {"Ibrahima Cissé", "SN-7730-C"}, {"Aliou Diallo", nullptr},
        {"Cheikh Mbaye", "SN-1208-B"}, {"Ousmane Faye", "SN-9954-C"}, {"Mamadou Ndoye", "SN-3371-B"}}};

// Plate number, brand and type, in that order, as directories() unpacks them.
constexpr std::array<std::array<const char *, 3>, 6> vehicleList {
    {{"DK-2045-AB", "Renault", "camion"}, {"TH-7781-C", "Mercedes", "semi-remorque"}, {"DK-5120-BF", "Volvo", "camion"},
        {"KL-0932-A", "MAN", "camion"}, {"DK-8846-AD", "DAF", "semi-remorque"}, {"SL-4417-B", "Iveco", "camionnette"}}};

// The salary is a month's pay in francs; salaries() reads it back from the employee record, where
// it is stored as text.
struct Staff
{
    Person person;
    const char *position;
    double salary;
};
constexpr std::array<Staff, 4> staffList {{{{"Fatou Sarr", "+221 78 300 00 01", "Dakar"}, "Caissière", 150000},
    {{"Cheikh Diop", "+221 78 300 00 02", "Rufisque"}, "Magasinier", 120000},
    {{"Aminata Ndiaye", "+221 78 300 00 03", "Pikine"}, "Comptable", 250000},
    {{"Babacar Sène", nullptr, "Thiès"}, "Manutentionnaire", 90000}}};

// The position, counted from 1, is the category id that productList refers to, so inserting a row
// in the middle would move products to another category.
constexpr std::array<std::pair<const char *, const char *>, 3> categoryList {
    {{"Alimentation", "Produits alimentaires"}, {"Quincaillerie", nullptr}, {"Hygiène", "Savons et entretien"}}};

// The category is an id counted from 1, not an array index. The three prices are in francs for one
// unit.
struct Item
{
    int category;
    const char *name;
    const char *unit;
    double transport, purchase, sale;
};
constexpr std::array<Item, 8> productList {
    {{1, "Riz parfumé 25 kg", "sac", 500, 12000, 14500}, {1, "Huile d'arachide 5 L", "bidon", 300, 5200, 6500},
        {1, "Lait concentré (boîte)", "boîte", 20, 350, 500}, {2, "Clous 5 cm", "kg", 100, 800, 1200},
        {2, "Cadenas en laiton", "pièce", 150, 1800, 2750}, {2, "Fil de fer 2 mm", "rouleau", 250, 3500, 4800},
        {3, "Savon de ménage", "carton", 400, 7000, 9000}, {3, "Eau de Javel 1 L", "bouteille", 50, 450, 700}}};

/** The dollar's rate in francs: a new purchase order starts in dollars. */
constexpr double newOrderRate = 600;

// The payment method codes that payments() picks from; the salaries and counter sales write theirs
// directly.
constexpr std::array methods {"cash", "mobile_money", "bank_transfer", "check"};

/** A small fixed generator, so that the demo is the same on every machine and library version. */
class Dice
{
public:
    // The standard fixes the number sequence of minstd_rand for a given seed, but not the results
    // of its distributions, hence the plain modulo in below().
    explicit Dice(std::uint32_t seed) : _engine(seed) { }

    // Gives 0 to bound - 1. The bound must be above zero, since the modulo would otherwise divide
    // by zero.
    int below(int bound) { return int(_engine() % std::uint32_t(bound)); }
    bool chance(int percent) { return below(100) < percent; }
    template<typename T, std::size_t N> const T &pick(const std::array<T, N> &values)
    {
        return values[std::size_t(below(int(N)))];
    }

private:
    // Every roll advances this one engine, so adding, removing or moving a roll changes the values
    // of all those after it.
    std::minstd_rand _engine;
};

// The null test must come first: building a JSON string from a null char pointer is undefined
// behaviour.
Json text(const char *value)
{
    return value ? Json(value) : Json(nullptr);
}

// Gives the form 2024-05-03, ten characters, which addTransaction() counts on when it cuts a date
// from its time.
std::string dayText(QDate day)
{
    return day.toString(Qt::ISODate).toStdString();
}

// Gives for instance "2024-05-03 08:05:00". The zero padding keeps the width fixed, so comparing
// two such texts as strings also compares them in time.
std::string dateTimeText(QDate day, int hour, int minute)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s %02d:%02d:00", dayText(day).c_str(), hour, minute);
    return buffer;
}

/** Money as the server writes it in a transaction: a decimal text with two places. */
std::string moneyText(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// Finds a record by position, not by search: id 3 is records[2]. This holds only while a table is
// filled in id order from 1 without gaps. A null id, or one out of range such as 0, gives a JSON
// null. The result is a copy, so changing it leaves the table as it was.
Json byId(const Json &records, const Json &id)
{
    if (!id.is_number_integer())
        return nullptr;
    const qint64 index = id.get<qint64>() - 1;
    return index >= 0 && index < qint64(records.size()) ? records[std::size_t(index)] : Json(nullptr);
}

// Works for a single fill(): the tables are appended to and the transactions are moved out at the
// end, so a second set needs a new object.
class Generator
{
public:
    explicit Generator(QDate today)
        : _dice(diceSeed), _today(today), _first(QDate(today.year(), today.month(), 1).addMonths(-(months - 1)))
    { }

    // The order of the first five calls matters. shop() fills the products that sales() nests in
    // its records, and directories() fills the articles, customers, drivers, vehicles and
    // employees that the later steps copy. It also fixes the order of the dice rolls. The
    // transactions come last because each step adds some.
    void fill(FakeStore &store)
    {
        directories();
        shop();
        shipmentsAndDistributions();
        salaries();
        sales();
        store.set(u"users"_s, Json::array({user()}));
        store.set(u"articles"_s, _articles);
        store.set(u"customers"_s, _customers);
        store.set(u"drivers"_s, _drivers);
        store.set(u"vehicles"_s, _vehicles);
        store.set(u"employees"_s, _employees);
        store.set(u"shipments"_s, _shipments);
        store.set(u"shipment_lines"_s, _shipmentLines);
        store.set(u"distributions"_s, _distributions);
        store.set(u"distribution_lines"_s, _distributionLines);
        store.set(u"categories"_s, _categories);
        store.set(u"products"_s, _products);
        store.set(u"product_orders"_s, _orders);
        store.set(u"product_sales"_s, _sales);
        store.set(u"transactions"_s, numberedTransactions());
    }

private:
    // The nested company has id 1, the company_id that employees, categories and products carry.
    static Json user()
    {
        return {{"id", 1}, {"name", "Awa Diallo"}, {"username", username}, {"first_name", "Awa"},
            {"email", "awa@tramelo.example"}, {"phone", "+221 77 000 00 01"}, {"role", "admin"},
            {"role_label", "Administratrice"}, {"is_active", true}, {"fcmtoken", nullptr}, {"company_id", 1},
            {"password", password},
            {"company",
                {{"id", 1}, {"name", "Tramelo"}, {"legal_name", "Tramelo SARL"}, {"is_activated", true},
                    {"phone", "+221 33 000 00 00"}, {"email", "contact@tramelo.example"}, {"address", "Dakar"}}}};
    }

    // Rolls no dice, so a longer list here does not by itself shift the later rolls, except where
    // a list's size is a roll's bound.
    void directories()
    {
        qint64 id = 1;
        for (const auto &[name, price] : articleList)
            _articles.push_back({{"id", id++}, {"name", name}, {"default_price", price}});
        id = 1;
        // Customers 3, 6 and 9 become wholesale, the others retail.
        for (const Person &customer : customerList) {
            _customers.push_back({{"id", id}, {"name", customer.name}, {"phone", text(customer.phone)},
                {"address", text(customer.address)}, {"customer_type", id % 3 == 0 ? "wholesale" : "retail"},
                {"is_active", true}});
            ++id;
        }
        id = 1;
        // The phone number ends in 0 and the id, which keeps its length for up to nine drivers.
        // The shipment count stays 0 until all shipments are made.
        for (const auto &[name, permit] : driverList) {
            _drivers.push_back({{"id", id}, {"name", name}, {"phone", "+221 76 100 00 0" + std::to_string(id)},
                {"numero_permis", text(permit)}, {"is_active", id == 3 ? 0 : 1}, {"shipments_count", 0}});
            ++id;
        }
        id = 1;
        for (const auto &[plate, brand, type] : vehicleList) {
            _vehicles.push_back({{"id", id}, {"plate_number", plate}, {"brand", brand}, {"type", type},
                {"is_active", id == 6 ? 0 : 1}, {"shipments_count", 0}});
            ++id;
        }
        id = 1;
        for (const Staff &staff : staffList)
            _employees.push_back({{"id", id++}, {"company_id", 1}, {"name", staff.person.name},
                {"phone", text(staff.person.phone)}, {"address", text(staff.person.address)},
                {"position", staff.position}, {"base_salary", moneyText(staff.salary)}, {"is_active", 1}});
    }

    /** Payments of `amount` from `from` on, never after today: none, part of it, or all of it in one to three
        instalments spread over up to six weeks. */
    Json payments(double amount, QDate from, int paidShare)
    {
        // An empty list stands for an unpaid bill; addTransaction() then makes it pending.
        Json list = Json::array();
        if (paidShare <= 0)
            return list;
        // A full share keeps the exact amount, so the bill closes to the cent. A partial one is
        // rounded to whole hundreds: half of 12345 is 6172.5, which becomes 6200. A very small
        // bill can round to nothing, for instance half of 90, and then has no payment at all.
        const double paid = paidShare >= 100 ? amount : std::round(amount * paidShare / 100 / 100) * 100;
        if (paid <= 0)
            return list;
        // Instalments in whole hundreds, the last one what is left.
        const int count = std::clamp(int(paid / 100), 1, 1 + _dice.below(3));
        // `from` must not be after today, or the span turns negative and the instalments run
        // backwards.
        const qint64 span = std::min<qint64>(from.daysTo(_today), 42);
        double left = paid;
        for (int i = 0; i < count; ++i) {
            // With 6200 francs in three parts, 2066.67 rounds to 2100 twice and the last part is
            // 2000. Giving the last one the remainder makes the parts add up to `paid` whatever
            // the rounding did.
            const double part = i + 1 == count ? left : std::min(left, std::round(paid / count / 100) * 100);
            left -= part;
            // As i stays below count, even the last instalment falls before the end of the span:
            // 42 days in three parts give days 0, 14 and 28.
            const QDate day = from.addDays(span * i / count);
            // The id 0 is a placeholder until numberedTransactions() runs.
            list.push_back({{"id", 0}, {"amount", moneyText(part)},
                {"payment_date", dateTimeText(day, 8 + _dice.below(10), _dice.below(60))},
                {"payment_method", _dice.pick(methods)}, {"notes", i == 0 ? Json(nullptr) : Json("Versement")}});
        }
        return list;
    }

    /** How much of a bill is paid, by its age: older bills are settled, recent ones often not yet. */
    int paidShareByAge(QDate day)
    {
        const qint64 age = day.daysTo(_today);
        // Rolled before the age is looked at, so a bill uses one roll here whatever its age. From
        // 21 to 60 days, for example, 55 in 100 are paid in full, 30 by half and 15 not at all.
        const int roll = _dice.below(100);
        if (age > 60)
            return roll < 85 ? 100 : 50;
        if (age > 20)
            return roll < 55 ? 100 : roll < 85 ? 50 : 0;
        return roll < 30 ? 100 : roll < 65 ? 40 : 0;
    }

    // The paid amount and the status are worked out from the payments and not passed in, so the
    // three agree. A null reference, customer or model is allowed.
    void addTransaction(const char *direction, const char *category, double amount, const std::string &date,
        Json payments, Json notes, Json refType, Json refId, Json customerId, Json refModel)
    {
        double paid = 0;
        for (const Json &payment : payments)
            paid += std::stod(payment["amount"].get<std::string>());
        // The half cent absorbs the error of adding doubles, so that a bill paid in full is not
        // shown as partly paid. Nothing paid gives pending, even for an amount of zero.
        const char *status = paid <= 0 ? "pending" : paid + 0.005 >= amount ? "paid" : "partially_paid";
        // The reference id is written as text, while the customer id stays a number. "created_at"
        // is cut from the date by position: "2024-05-03 10:00:00" becomes
        // "2024-05-03T10:00:00.000000Z".
        Json transaction = {{"id", 0}, {"direction", direction}, {"category", category}, {"amount", moneyText(amount)},
            {"paid_amount", moneyText(paid)}, {"status", status}, {"transaction_date", date}, {"currency", "XOF"},
            {"notes", notes}, {"ref_type", refType},
            {"ref_id", refId.is_number_integer() ? Json(std::to_string(refId.get<qint64>())) : refId},
            {"customer_id", customerId}, {"created_at", date.substr(0, 10) + "T" + date.substr(11) + ".000000Z"},
            {"payments", payments}};
        // The server sends the customer it names, which the transaction rows show.
        if (customerId.is_number_integer())
            transaction["customer"] = byId(_customers, customerId);
        // Without a model the key is left out altogether, not set to null; "customer" above works
        // the same way.
        if (!refModel.is_null())
            transaction["ref_model"] = refModel;
        _transactions.push_back(std::move(transaction));
    }

    /** The transactions in date order, numbered, with their payments numbered. */
    Json numberedTransactions()
    {
        // The texts sort as dates thanks to their fixed width. The stable sort keeps rows of the
        // same minute, such as a month's salaries, in the order they were added, so their ids do
        // not depend on the sort's inner workings.
        std::stable_sort(_transactions.begin(), _transactions.end(), [](const Json &a, const Json &b) {
            return a["transaction_date"].get<std::string>() < b["transaction_date"].get<std::string>();
        });
        Json list = Json::array();
        qint64 id = 1;
        // Payment ids run on across all transactions, so they are unique overall, and they follow
        // the order of the transactions, not of the payment dates.
        qint64 paymentId = 1;
        for (Json &transaction : _transactions) {
            transaction["id"] = id++;
            for (Json &payment : transaction["payments"])
                payment["id"] = paymentId++;
            list.push_back(std::move(transaction));
        }
        return list;
    }

    // Takes the line by value, so the stored one keeps its bare ids. Serves shipment and
    // distribution lines alike; a parcel has no article and an article line of a shipment no
    // customer, and these come out as null.
    Json lineView(Json line) const
    {
        line["article"] = byId(_articles, line["article_id"]);
        line["customer"] = byId(_customers, line["customer_id"]);
        return line;
    }

    /** A shipment as a transaction's "ref_model" holds it: its driver, vehicle and lines. */
    Json shipmentView(Json shipment) const
    {
        shipment["driver"] = byId(_drivers, shipment["driver_id"]);
        shipment["vehicle"] = byId(_vehicles, shipment["vehicle_id"]);
        // The lines must already be in _shipmentLines, which is why shipment() stores them before
        // it asks for this view.
        Json lines = Json::array();
        for (const Json &line : _shipmentLines)
            if (line["shipment_id"] == shipment["id"])
                lines.push_back(lineView(line));
        shipment["shipment_lines"] = lines;
        return shipment;
    }

    void shipmentsAndDistributions()
    {
        // Newest first while dating them, numbered oldest first afterwards.
        std::vector<QDate> loadings;
        // Has no count of its own: it ends at the first date before _first, so a longer period
        // gives more shipments.
        for (int rank = 0;; ++rank) {
            // Each step goes back five days and the shift is at most two, so neighbours lie three
            // to seven days apart and cannot swap places. The newest, rank 0, is loaded today.
            const QDate day = _today.addDays(-rank * 5 - (rank == 0 ? 0 : _dice.below(3)));
            if (day < _first)
                break;
            loadings.push_back(day);
        }
        std::reverse(loadings.begin(), loadings.end());
        const qint64 count = qint64(loadings.size());
        // Ids rise with the date while ranks fall: of 20 shipments, the last has id 20 and rank 0.
        for (qint64 i = 0; i < count; ++i)
            shipment(i + 1, loadings[std::size_t(i)], count - 1 - i);
        // Can only be counted now that every shipment exists. Those with a hired driver or vehicle
        // have a null id and count for none.
        for (Json &driver : _drivers)
            driver["shipments_count"] = std::count_if(
                _shipments.begin(), _shipments.end(), [&](const Json &s) { return s["driver_id"] == driver["id"]; });
        for (Json &vehicle : _vehicles)
            vehicle["shipments_count"] = std::count_if(
                _shipments.begin(), _shipments.end(), [&](const Json &s) { return s["vehicle_id"] == vehicle["id"]; });
    }

    /** One shipment; `rank` 0 is the newest. The newest are on the way, then arrived, then checked, and the
        others distributed. */
    void shipment(qint64 id, QDate loading, qint64 rank)
    {
        // Goes by rank and not by date, so that every state is present as soon as there are at
        // least nine shipments.
        const char *status = rank < 2 ? "on_the_way" : rank < 5 ? "arrived" : rank < 8 ? "checked" : "distributed";
        const bool onTheWay = rank < 2;
        const bool checked = rank >= 5;
        const QDate arrival = std::min(loading.addDays(1 + _dice.below(2)), _today);
        // Every seventh shipment uses an outside driver and truck: their ids are null and free
        // text takes their place.
        const bool hired = id % 7 == 0;
        char number[16];
        std::snprintf(number, sizeof number, "F-%04lld", static_cast<long long>(id));

        // `total` values what was loaded, `due` what arrived, and only the latter is billed. If 50
        // units leave and 48 arrive, the total counts 50 and the bill 48.
        double due = 0;
        double total = 0;
        const int articleLines = 2 + _dice.below(3);
        int firstArticle = _dice.below(int(articleList.size()));
        std::vector<Json> own;
        for (int n = 0; n < articleLines; ++n) {
            // As 5 and 12 share no factor, stepping by five through the twelve articles repeats
            // none within a shipment. From a start of 10 the ids are 11, 4, 9 and 2.
            const qint64 articleId = (firstArticle + n * 5) % qint64(articleList.size()) + 1;
            const qint64 departure = 10 * (1 + _dice.below(8));
            // Until the shipment is checked the arrived quantity is 0 and no difference is shown.
            // Afterwards one line in four or so lacks one to three units; at least ten were
            // loaded, so it stays positive.
            const qint64 arrived = checked ? departure - (_dice.chance(25) ? 1 + _dice.below(3) : 0) : 0;
            const double price = articleList[std::size_t(articleId - 1)].second;
            own.push_back({{"id", 0}, {"shipment_id", id}, {"type", "article"}, {"article_id", articleId},
                {"customer_id", nullptr}, {"description", nullptr}, {"qty_departure", departure},
                {"qty_arrival", arrived}, {"difference", checked ? arrived - departure : 0}, {"unit_price", price}});
            total += double(departure) * price;
            due += double(arrived) * price;
        }
        const int parcels = _dice.below(3);
        static constexpr std::array parcelTexts {"Colis de tissus", "Carton de pièces détachées", "Colis de vaisselle",
            "Sac de vêtements", "Caisse de médicaments"};
        for (int n = 0; n < parcels; ++n) {
            // A parcel is a single piece belonging to one customer, at 2500 to 15000 francs, and
            // it never goes missing.
            const qint64 customerId = 1 + _dice.below(int(customerList.size()));
            const double price = 2500.0 * (1 + _dice.below(6));
            own.push_back({{"id", 0}, {"shipment_id", id}, {"type", "parcel"}, {"article_id", nullptr},
                {"customer_id", customerId}, {"description", _dice.pick(parcelTexts)}, {"qty_departure", 1},
                {"qty_arrival", checked ? 1 : 0}, {"difference", 0}, {"unit_price", price}});
            total += price;
            due += checked ? price : 0;
        }
        // The id comes from the length of the whole table, so line ids run on from one shipment to
        // the next.
        for (Json &line : own) {
            line["id"] = qint64(_shipmentLines.size()) + 1;
            _shipmentLines.push_back(line);
        }

        // The remainders plus one stay within the ids 1 to 6: shipment 4 gets driver 5 and, as 20
        // % 6 is 2, vehicle 3. The payment status is provisional and replaced below once there is
        // a bill.
        Json record = {{"id", id}, {"sheet_number", number},
            {"ig", id % 3 == 0 ? Json(nullptr) : Json("IG-" + std::to_string(10 + id))},
            {"sc", id % 4 == 0 ? Json("SC-" + std::to_string(id)) : Json(nullptr)}, {"status", status},
            {"loading_date", dayText(loading)}, {"arrival_date", onTheWay ? Json(nullptr) : Json(dayText(arrival))},
            {"unloading_date", checked ? Json(dayText(arrival)) : Json(nullptr)},
            {"driver_id", hired ? Json(nullptr) : Json(1 + (id % qint64(driverList.size())))},
            {"driver_info", hired ? Json("Chauffeur de passage") : Json(nullptr)},
            {"vehicle_id", hired ? Json(nullptr) : Json(1 + (id * 5 % qint64(vehicleList.size())))},
            {"vehicle_info", hired ? Json("Camion loué") : Json(nullptr)}, {"payment_status", "pending"},
            {"total_amount", total}, {"notes", id % 5 == 0 ? Json("Route de Kaolack en travaux") : Json(nullptr)}};

        if (!onTheWay) {
            // Unloading is paid in cash on the day the truck arrives.
            const double fee = 5000.0 * (3 + _dice.below(4));
            const Json cash = Json::array({{{"id", 0}, {"amount", moneyText(fee)},
                {"payment_date", dateTimeText(arrival, 16, 30)}, {"payment_method", "cash"}, {"notes", nullptr}}});
            // Dated half an hour before the transport bill of the same arrival, so it sorts ahead
            // of it. It carries no reference, only the sheet number in its note.
            addTransaction("debit", "unloading_fee", fee, dateTimeText(arrival, 16, 30), cash,
                Json("Déchargement " + std::string(number)), nullptr, nullptr, nullptr, nullptr);
        }
        if (checked) {
            // Kept in a variable because the shipment's status and the transaction must rest on
            // the same payments; a second call would roll others.
            const Json bill = payments(due, arrival, paidShareByAge(arrival));
            double paid = 0;
            for (const Json &payment : bill)
                paid += std::stod(payment["amount"].get<std::string>());
            // Same limits as in addTransaction(), so that shipment and transaction show the same
            // status. It is set before the record is stored and copied into the view.
            record["payment_status"] = paid <= 0 ? "pending" : paid + 0.005 >= due ? "paid" : "partially_paid";
            _shipments.push_back(record);
            addTransaction("credit", "transport_fee", due, dateTimeText(arrival, 17, 0), bill,
                Json("Chargement " + std::string(number)), "shipment", id, nullptr, shipmentView(record));
        } else {
            _shipments.push_back(record);
        }
        // Last, since it needs the stored lines with their arrived quantities.
        if (std::string(status) == "distributed")
            distribution(record, std::min(arrival.addDays(1), _today));
    }

    /** The goods of a distributed shipment shared among two or three customers, each billed their share. */
    void distribution(const Json &shipment, QDate day)
    {
        const qint64 id = qint64(_distributions.size()) + 1;
        const int shares = 2 + _dice.below(2);
        std::vector<qint64> customers;
        const int firstCustomer = _dice.below(int(customerList.size()));
        // A step of three through ten customers names none twice: from 8 the ids are 9, 2 and 5.
        for (int n = 0; n < shares; ++n)
            customers.push_back((firstCustomer + n * 3) % qint64(customerList.size()) + 1);

        // Runs parallel to `customers`: what each one owes over all the lines.
        std::vector<double> dueBy(customers.size(), 0);
        Json lines = Json::array();
        double total = 0;
        for (const Json &line : _shipmentLines) {
            // Parcels already belong to a customer, so only articles are shared out.
            if (line["shipment_id"] != shipment["id"] || line["type"] != "article")
                continue;
            qint64 left = line["qty_arrival"].get<qint64>();
            // Each unit is sold on at 500 francs above its price in the shipment.
            const double price = line["unit_price"].get<double>() + 500;
            for (std::size_t n = 0; n < customers.size() && left > 0; ++n) {
                // Each share is taken from what remains and the last customer gets the rest, so
                // the quantities add up exactly. With 48 units and three customers: 16, then 32 /
                // 3 = 10, then 22. The minimum of one avoids rows with a quantity of zero.
                const qint64 qty = n + 1 == customers.size() ? left : std::max<qint64>(1, left / qint64(shares));
                left -= qty;
                const Json stored = {{"id", qint64(_distributionLines.size()) + 1}, {"distribution_id", id},
                    {"customer_id", customers[n]}, {"article_id", line["article_id"]}, {"qty", qty},
                    {"unit_price", price}, {"total", double(qty) * price}};
                _distributionLines.push_back(stored);
                lines.push_back(lineView(stored));
                dueBy[n] += double(qty) * price;
                total += double(qty) * price;
            }
        }
        const bool completed = day.daysTo(_today) > 20;
        const Json record
            = {{"id", id}, {"shipment_id", shipment["id"]}, {"distribution_date", dateTimeText(day, 10, 0)},
                {"status", completed ? "completed" : "in_progress"}, {"notes", nullptr}, {"total_amount", total}};
        _distributions.push_back(record);

        // The table keeps the bare record; the copy gets the lines and the shipment with its
        // vehicle, for the transactions alone.
        Json view = record;
        Json shallow = shipment;
        shallow["vehicle"] = byId(_vehicles, shipment["vehicle_id"]);
        view["shipment"] = shallow;
        view["distribution_lines"] = lines;
        // One bill per customer, seven minutes apart so that they sort in this order. Each carries
        // the whole distribution, not just that customer's lines.
        for (std::size_t n = 0; n < customers.size(); ++n) {
            if (dueBy[n] <= 0)
                continue;
            addTransaction("credit", "customer_sale", dueBy[n], dateTimeText(day, 11, int(n) * 7),
                payments(dueBy[n], day, paidShareByAge(day)), nullptr, "distribution", id, customers[n], view);
        }
    }

    void salaries()
    {
        // Named outright, so the month names are French whatever the system's language.
        const QLocale french(QLocale::French);
        // Starts on the first of a month and steps by whole months, so `month` is always a first
        // day and the current month is included.
        for (QDate month = _first; month <= _today; month = month.addMonths(1)) {
            const bool current = month.year() == _today.year() && month.month() == _today.month();
            // Past months are paid on their last day; the current one is owed from its first, with advances.
            const QDate day = current ? month : month.addDays(month.daysInMonth() - 1);
            for (const Json &employee : _employees) {
                const double salary = std::stod(employee["base_salary"].get<std::string>());
                const qint64 id = employee["id"].get<qint64>();
                Json paid = Json::array();
                // Past salaries are paid in full. In the current month only employees 1 and 2 have
                // an advance of half, 75000 francs for the first, on the 10th or today if that
                // comes sooner; the others stay pending.
                if (!current)
                    paid.push_back(
                        {{"id", 0}, {"amount", moneyText(salary)}, {"payment_date", dateTimeText(day, 18, 0)},
                            {"payment_method", id % 2 ? "bank_transfer" : "cash"}, {"notes", nullptr}});
                else if (id <= 2)
                    paid.push_back({{"id", 0}, {"amount", moneyText(salary / 2)},
                        {"payment_date", dateTimeText(std::min(month.addDays(9), _today), 12, 0)},
                        {"payment_method", "mobile_money"}, {"notes", "Avance sur salaire"}});
                const std::string notes = "Salaire de " + french.monthName(month.month()).toStdString() + " "
                    + std::to_string(month.year());
                addTransaction("debit", "salary", salary, dateTimeText(day, 18, 0), paid, notes, "employee", id,
                    nullptr, employee);
            }
        }
    }

    void shop()
    {
        qint64 id = 1;
        for (const auto &[name, description] : categoryList)
            _categories.push_back(
                {{"id", id++}, {"company_id", 1}, {"name", name}, {"description", text(description)}});
        id = 1;
        // A price of 5200 francs becomes 8.67 dollars at the rate of 600. The stock, 20 to 99, is
        // stored as text like the prices.
        for (const Item &item : productList)
            _products.push_back({{"id", id++}, {"company_id", 1}, {"category_id", item.category}, {"name", item.name},
                {"description", nullptr}, {"unit", item.unit}, {"default_transport_price", moneyText(item.transport)},
                // The default purchase price is the supplier's, in the currency a new order starts with.
                {"default_purchase_price", moneyText(std::round(item.purchase / newOrderRate * 100) / 100)},
                {"default_sale_price", moneyText(item.sale)},
                {"qty_stock", std::to_string(20 + _dice.below(80))}});

        // A purchase order about once a month; the newest is still to be checked on receipt.
        static constexpr std::array<std::pair<const char *, double>, 3> currencies {
            {{"CNY", 85}, {"EUR", 655.957}, {"USD", 600}}};
        id = 1;
        // Orders are 30 days apart and take 18 to arrive, so by the time one is made the one
        // before it has been received; only the newest can be open.
        for (QDate day = _first.addDays(3); day <= _today; day = day.addDays(30), ++id) {
            // The currencies take turns by id: order 1 is in euros, 2 in dollars, 3 in yuan.
            const auto &[currency, rate] = currencies[std::size_t(id) % currencies.size()];
            const QDate received = day.addDays(18);
            const bool checked = received <= _today;
            Json lines = Json::array();
            Json view = Json::array();
            double total = 0;
            const int count = 2 + _dice.below(2);
            for (int n = 0; n < count; ++n) {
                // Consecutive products, wrapping at the end of the list, so an order names none
                // twice. The index here and the id below come from the same formula and must
                // change together.
                const Item &item = productList[std::size_t((id * 3 + n) % qint64(productList.size()))];
                const qint64 productId = (id * 3 + n) % qint64(productList.size()) + 1;
                const qint64 ordered = 10 * (1 + _dice.below(5));
                const qint64 got = checked ? ordered - (_dice.chance(20) ? 2 : 0) : 0;
                // Rounded to cents first and then converted back, so the franc price follows from
                // the foreign one shown. At 655.957, an item of 12000 francs costs 18.29 and comes
                // back as 11997.
                const double foreign = std::round(item.purchase / rate * 100) / 100;
                const double fcfa = std::round(foreign * rate);
                const double cost = fcfa + item.transport;
                // Line ids stay unique across orders while an order has fewer than 1000 lines:
                // those of order 2 are 2001, 2002 and so on.
                Json line = {{"id", id * 1000 + n + 1}, {"product_id", productId}, {"qty_ordered", ordered},
                    {"qty_received", got}, {"qty_missing", checked ? ordered - got : 0},
                    {"purchase_price_foreign", foreign}, {"purchase_price_fcfa", fcfa}, {"cost_price", cost},
                    {"sale_price", item.sale}, {"profit_per_unit", item.sale - cost}};
                lines.push_back(line);
                line["product"] = productView(productId);
                view.push_back(line);
                // Counts the units ordered, so missing ones do not lower the amount.
                total += double(ordered) * cost;
            }
            const Json order = {{"id", id}, {"order_date", dayText(day)},
                {"received_date", checked ? Json(dayText(received)) : Json(nullptr)}, {"currency", currency},
                {"exchange_rate", rate}, {"status", checked ? "checked" : "pending"},
                {"notes", id % 2 ? Json("Commande fournisseur de Guangzhou") : Json(nullptr)}, {"lines", lines}};
            _orders.push_back(order);
            // The stored order has bare lines; only the transaction's copy has the product in
            // each.
            Json model = order;
            model["lines"] = view;
            addTransaction("debit", "product_purchase", total, dateTimeText(day, 9, 15),
                payments(total, day, paidShareByAge(day)), Json("Commande fournisseur n° " + std::to_string(id)),
                "product_order", id, nullptr, model);
        }
    }

    // Needs the products and categories in place, so it is of use only from the orders on. The
    // product is a copy, and nesting the category leaves the table unchanged.
    Json productView(qint64 id) const
    {
        Json product = byId(_products, Json(id));
        if (!product.is_null())
            product["category"] = byId(_categories, product["category_id"]);
        return product;
    }

    /** The shop sells every two or three days, and today. */
    void sales()
    {
        qint64 id = 1;
        std::vector<QDate> days;
        // Walks back from today so that today is always a day of sale, then turns the list round
        // so that ids rise with the date.
        for (QDate day = _today; day >= _first; day = day.addDays(-2 - _dice.below(2)))
            days.push_back(day);
        std::reverse(days.begin(), days.end());
        for (const QDate day : days) {
            const qint64 customerId = 1 + _dice.below(int(customerList.size()));
            Json items = Json::array();
            Json view = Json::array();
            double total = 0;
            const int count = 1 + _dice.below(3);
            for (int n = 0; n < count; ++n) {
                // Rolled afresh for each item, so one sale can list the same product twice.
                const qint64 productId = 1 + _dice.below(int(productList.size()));
                const qint64 qty = 1 + _dice.below(6);
                const double amount = double(qty) * productList[std::size_t(productId - 1)].sale;
                // The id leaves room for nine items a sale: sale 12 has 121, 122 and 123.
                Json item = {{"id", id * 10 + n + 1}, {"product_id", productId}, {"qty", qty}, {"total", amount}};
                items.push_back(item);
                item["product"] = productView(productId);
                view.push_back(item);
                total += amount;
            }
            const Json sale = {{"id", id}, {"sale_date", dayText(day)}, {"customer_id", customerId},
                {"status", "completed"}, {"notes", nullptr}, {"items", items}};
            _sales.push_back(sale);
            Json model = sale;
            model["items"] = view;
            model["customer"] = byId(_customers, Json(customerId));
            // Most sales are paid at the counter, today's always; a few on credit, settled later.
            const int share = _dice.chance(80) || day == _today ? 100 : _dice.chance(50) ? 50 : 0;
            Json paid = Json::array();
            // Paid at once in a single sum on the day itself, at 10:00 or later and so not before
            // the sale; payments() could have split it into instalments.
            if (share == 100)
                paid.push_back({{"id", 0}, {"amount", moneyText(total)},
                    {"payment_date", dateTimeText(day, 10 + _dice.below(8), _dice.below(60))},
                    {"payment_method", _dice.chance(60) ? "cash" : "mobile_money"}, {"notes", nullptr}});
            else
                paid = payments(total, day, share);
            addTransaction("credit", "product_sale", total, dateTimeText(day, 10, 0), paid, nullptr, "product_sale", id,
                customerId, model);
            ++id;
        }
    }

    Dice _dice;
    QDate _today;
    // First day of the earliest month covered. The current month counts as one: with three months
    // and a today of 15 May, it is 1 March.
    QDate _first;
    // In this and the tables below, a record's place is its id minus one, which byId() relies on;
    // append in id order and remove nothing.
    Json _articles = Json::array();
    Json _customers = Json::array();
    Json _drivers = Json::array();
    Json _vehicles = Json::array();
    Json _employees = Json::array();
    Json _shipments = Json::array();
    Json _shipmentLines = Json::array();
    Json _distributions = Json::array();
    Json _distributionLines = Json::array();
    Json _categories = Json::array();
    Json _products = Json::array();
    Json _orders = Json::array();
    Json _sales = Json::array();
    // In the order they were added and with id 0; numberedTransactions() moves them out into the
    // final array.
    std::vector<Json> _transactions;
};

} // namespace

// Each call starts a new Generator, with empty tables and the dice back at their seed.
void fill(FakeStore &store, QDate today)
{
    Generator(today).fill(store);
}

} // namespace demo
