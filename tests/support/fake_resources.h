#pragma once
// The resources of the fake back end, one function per resource: each seeds its collections from its
// fixtures and adds its routes. FakeBackend's constructor calls them all.

class FakeBackend;

void addArticleRoutes(FakeBackend &backend);
void addAccountRoutes(FakeBackend &backend);
void addDirectoryRoutes(FakeBackend &backend);
void addShipmentRoutes(FakeBackend &backend);
void addFinanceRoutes(FakeBackend &backend);
void addShopRoutes(FakeBackend &backend);
