// A video window control on a form, attached to an active graph: the setting every
// test of the overlay build starts from.
#pragma once

#include "GraphWiring.h"

#include "media/Vantaro.h"
#include "platform/vcl/Form.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <chrono>
#include <memory>
#include <thread>

namespace vantaro::test {

class VideoWindowGraph : public ::testing::Test {
protected:
    std::unique_ptr<TForm> form;
    TDSVideoWindowEx2* window = nullptr;  // owned by the form
    std::unique_ptr<TFilterGraph> graph;   // goes before the form
    ComPtr<IFilterGraph> g;
    ComPtr<IGraphBuilder> builder;

    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        window = new TDSVideoWindowEx2(form.get());
        window->SetName("VideoWindow");
        window->SetParent(form.get());
        window->SetBounds(0, 0, 182, 129);
        graph = std::make_unique<TFilterGraph>(nullptr);
        window->SetFilterGraph(graph.get());
        graph->SetActive(true);
        graph->QueryInterface(IFilterGraph::iid, g.PutVoid());
        graph->QueryInterface(IGraphBuilder::iid, builder.PutVoid());
        ASSERT_TRUE(g && builder);
    }
    void TearDown() override {
        g = nullptr;
        builder = nullptr;
        if (graph) {
            graph->Stop();
            graph->ClearGraph();
            graph.reset();
        }
        form.reset();
    }
    // Renders a fixture through the graph builder itself: the control is not told,
    // so no overlay build has run yet.
    void RenderQuietly(const char* name) { ASSERT_EQ(builder->RenderFile(Fixture(name).c_str(), nullptr), S_OK); }
    bool Has(const char16_t* name) { return static_cast<bool>(FilterNamed(g.Get(), name)); }
    int Count(const std::string& name) {
        auto names = FilterNames(g.Get());
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    // The output pin feeding `input` ("Filter.Pin"), from the wiring.
    std::string Feeding(const std::string& input) {
        const std::string tail = " -> " + input;
        for (const std::string& line : Wiring(g.Get()))
            if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                return line.substr(0, line.size() - tail.size());
        return "";
    }
    template <class Pred>
    static bool PumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

}  // namespace vantaro::test
