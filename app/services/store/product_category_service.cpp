#include "app/services/store/product_category_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<ProductCategory>>> getCategories()
{
    // The answer itself is the list.
    return fetchList<ProductCategory>({Method::Get, path(u"/shops/categories"_s), HeaderSet::Token}, nullptr);
}

QCoro::Task<ApiResponse<ProductCategory>> addProductCategory(QString name, QString description)
{
    return sendForRecord<ProductCategory>(
        {Method::Post, path(u"/shops/categories"_s), HeaderSet::Token,
            FormBody {{{u"company_id"_s, storedCompanyId}, {u"name"_s, name}, {u"description"_s, description}}}},
        Families::category, "category");
}
