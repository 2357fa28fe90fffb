// The shipment list with ten thousand shipments: showing them, and narrowing them as each letter is typed.

#include "app/providers/shipment_provider.h"
#include "app/views/shipment/shipments_page.h"
#include "platform/ui/search_field.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

namespace {

QList<Shipment> manyShipments(int count)
{
    QList<Shipment> shipments;
    shipments.reserve(count);
    for (int i = 0; i < count; ++i) {
        Shipment shipment;
        shipment.id = i + 1;
        shipment.sheetNumber = QStringLiteral("F-%1").arg(i, 5, 10, QLatin1Char('0'));
        shipment.loadingDate = QStringLiteral("2024-05-02");
        Vehicle vehicle;
        vehicle.plateNumber = QStringLiteral("DK-%1-AB").arg(i % 997);
        shipment.vehicle = vehicle;
        shipment.shipmentLines = QList<ShipmentLine> {ShipmentLine()};
        shipments.push_back(std::move(shipment));
    }
    return shipments;
}

void showTenThousand(benchmark::State &state)
{
    state::ScopeOverride scope;
    ShipmentsPage page;
    page.resize(480, 800);
    page.show();
    const auto shipments = manyShipments(10000);
    for (auto _ : state) {
        shipmentProvider().setState(ShipmentNotifier::State::data(shipments));
        page.findChild<QListView *>(QStringLiteral("shipmentList"))->viewport()->repaint();
    }
}
BENCHMARK(showTenThousand)->Unit(benchmark::kMillisecond);

void typeAQuery(benchmark::State &state)
{
    state::ScopeOverride scope;
    ShipmentsPage page;
    page.resize(480, 800);
    page.show();
    shipmentProvider().setState(ShipmentNotifier::State::data(manyShipments(10000)));
    auto *search = page.findChild<ui::SearchField *>(QStringLiteral("searchField"));
    for (auto _ : state) {
        search->setText(QStringLiteral("dk-12"));
        search->clear();
    }
}
BENCHMARK(typeAQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
