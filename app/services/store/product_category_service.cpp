/*
 * Reads and creates product categories on the one path "/shops/categories". The list has no key of
 * its own, while a new category is read under "category".
 */
#include "app/services/store/product_category_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<ProductCategory>>> getCategories()
{
    // The answer itself is the list.
    return api::fetchList<ProductCategory>(
        {api::Method::Get, api::path(u"/shops/categories"_s), api::HeaderSet::Token}, nullptr);
}

QCoro::Task<ApiResponse<ProductCategory>> addProductCategory(QString name, QString description)
{
    // The fields go as a form, not as JSON, and the company is the stored one, not a parameter.
    return api::sendForRecord<ProductCategory>(
        {api::Method::Post, api::path(u"/shops/categories"_s), api::HeaderSet::Token,
            api::FormBody {
                {{u"company_id"_s, api::storedCompanyId}, {u"name"_s, name}, {u"description"_s, description}}}},
        api::Families::category, "category");
}
