#include "app/services/customer_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Customer>>> getCustomers()
{
    return fetchList<Customer>({Method::Get, path(u"/customers"_s), HeaderSet::Token}, "customers");
}

QCoro::Task<ApiResponse<Customer>> addCustomer(QString name, QString phone)
{
    return sendForRecord<Customer>({Method::Post, path(u"/customers"_s), HeaderSet::Json,
                                       jsonObject({{"name", jsonText(name)}, {"phone", jsonText(phone)}})},
        Families::record, "customer");
}
