#include "app/providers/store/product_order_provider.h"

#include "app/providers/store/product_order_cart_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/services/store/product_order_service.h"

using namespace Qt::StringLiterals;

namespace {

/** Empties the cart once its order is saved: a plain step among the reloads that follow the save. */
reloads::Reload emptyCart(state::HolderBase &owner, state::Scope &scope)
{
    return [guard = QPointer<state::HolderBase>(&owner), &scope]() -> QCoro::Task<> {
        if (guard)
            productOrderCartProvider(scope).clear();
        return reloads::detail::nothing();
    };
}

} // namespace

ProductOrderNotifier::ProductOrderNotifier(state::Scope &scope)
    : LoadingHolder([] { return state::mapped(getProductOrders(), &listState<ProductOrder>); }), _scope(scope)
{ }

QCoro::Task<ApiResponse<ProductOrder>> ProductOrderNotifier::addProductOrder(nlohmann::ordered_json payload)
{
    // The cart is the one thing saved: a second save of it while the first runs is refused.
    return _running.once<ProductOrder>(u"orderCart"_s, [this, payload = std::move(payload)]() mutable {
        return afterSuccess(::addProductOrder(std::move(payload)), {emptyCart(*this, _scope), reloads::of(*this)});
    });
}

QCoro::Task<ApiResponse<ProductOrder>> ProductOrderNotifier::addProductOrder(NewProductOrder order)
{
    Json body;
    try {
        body = productOrderBody(order);
    } catch (const std::exception &e) {
        ApiResponse<ProductOrder> failed;
        failed.errorMessage = api::faultDescription(e);
        co_return failed;
    }
    co_return co_await addProductOrder(std::move(body));
}

QCoro::Task<ApiResponse<>> ProductOrderNotifier::controlProductOrder(
    qint64 orderId, QString receivedDate, QList<nlohmann::ordered_json> lines)
{
    // One check per order: the order stays "pending" until the answer, so a new sheet would check it again.
    return _running.once<std::monostate>(u"control %1"_s.arg(orderId),
        [this, orderId, receivedDate = std::move(receivedDate), lines = std::move(lines)]() mutable {
            return afterSuccess(::controlProductOrder(orderId, std::move(receivedDate), std::move(lines)),
                {reloads::of(*this), reloads::later<TransactionNotifier>(*this, _scope)});
        });
}

SingleProductOrderNotifier::SingleProductOrderNotifier(state::Scope &scope, qint64 id)
    : RecordHolder(scope.get<ProductOrderNotifier>(), id)
{ }
