#include "app/services/store/product_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Product>>> getProducts()
{
    // The answer itself is the list.
    return fetchList<Product>(
        {Method::Get, path(u"/shops/"_s, storedCompanyId, u"/products"_s), HeaderSet::Token}, nullptr);
}

QCoro::Task<ApiResponse<Product>> creatProduct(qint64 categoryId, QString name, QString description, qint64 qtyStock,
    double transportPrice, double purchasePrice, double salePrice)
{
    return sendForRecord<Product>(
        {Method::Post, path(u"/shops/products"_s), HeaderSet::Multipart,
            MultipartBody {{{u"category_id"_s, categoryId}, {u"company_id"_s, storedCompanyId}, {u"name"_s, name},
                {u"description"_s, description}, {u"transport_price"_s, transportPrice},
                {u"purchase_price"_s, purchasePrice}, {u"sale_price"_s, salePrice}, {u"qty_stock"_s, qtyStock}}},
            /*answerAlwaysUtf8=*/true},
        Families::shopCreation, "product");
}
