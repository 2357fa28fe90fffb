/*
 * Builds the two requests on "/customers" and hands them to the shared api helpers: a GET whose
 * list is read under "customers", and a JSON POST whose new record is read under "customer".
 */
#include "app/services/customer_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Customer>>> getCustomers()
{
    return api::fetchList<Customer>({api::Method::Get, api::path(u"/customers"_s), api::HeaderSet::Token}, "customers");
}

QCoro::Task<ApiResponse<Customer>> addCustomer(QString name, QString phone)
{
    return api::sendForRecord<Customer>(
        {api::Method::Post, api::path(u"/customers"_s), api::HeaderSet::Json,
            api::jsonObject({{"name", api::jsonText(name)}, {"phone", api::jsonText(phone)}})},
        api::Families::record, "customer");
}
