// TEMPORARY until the store lands.
#include "app/services/bases/base_service.h"
QCoro::Task<QString> getToken()
{
    co_return QString();
}
QCoro::Task<qint64> getCompanyId()
{
    co_return 0;
}
QCoro::Task<bool> logout()
{
    co_return true;
}
