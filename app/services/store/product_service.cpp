/*
 * Reads the stored company's products and creates a product for that company. The company's id is
 * part of the path when reading, as in "/shops/4/products" for company 4, but a form field when
 * creating, where the path is the fixed "/shops/products".
 */
#include "app/services/store/product_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Product>>> getProducts()
{
    // The answer itself is the list.
    return api::fetchList<Product>(
        {api::Method::Get, api::path(u"/shops/"_s, api::storedCompanyId, u"/products"_s), api::HeaderSet::Token},
        nullptr);
}

QCoro::Task<ApiResponse<Product>> creatProduct(qint64 categoryId, QString name, QString description, qint64 qtyStock,
    double transportPrice, double purchasePrice, double salePrice)
{
    // The numbers are passed to the form as they are, without the decimalTextJson step of the JSON
    // bodies.
    return api::sendForRecord<Product>(
        {api::Method::Post, api::path(u"/shops/products"_s), api::HeaderSet::Multipart,
            api::MultipartBody {{{u"category_id"_s, categoryId}, {u"company_id"_s, api::storedCompanyId},
                {u"name"_s, name}, {u"description"_s, description}, {u"transport_price"_s, transportPrice},
                {u"purchase_price"_s, purchasePrice}, {u"sale_price"_s, salePrice}, {u"qty_stock"_s, qtyStock}}},
            /*answerAlwaysUtf8=*/true},
        api::Families::shopCreation, "product");
}
