#include "unattended/Console.h"
#include "unattended/ConsoleObserver.h"
#include "unattended/PlainText.h"

#include <gtest/gtest.h>
#include <sstream>

namespace norva {
namespace {

TEST(ConsoleTest, MarkupBecomesOneLineOfPlainText)
{
    const std::pair<TMarkup, std::string> cases[] = {
        {"Каталог (<color=clGrayText>«/a»</color>) не пустой.\rУстановка <u>может</u> <b>навредить</b>.",
         "Каталог («/a») не пустой. Установка может навредить."},
        {"<highlight>a</highlight> <highlight=clRed>b</highlight> <raised>c</raised><sunken>d</sunken> "
         "<i>e</i><s>f</s>",
         "a b cd ef"},
        // 65309 closes with a second opening tag; it goes all the same.
        {"сборки <color=clNavy><b>«7.1»<b></color>\r", "сборки «7.1»"},
        {"Свободно мало.\r\rПроверьте.", "Свободно мало. Проверьте."},
        // Only tags that markup knows are removed.
        {"/srv/<path>/x <color> <b <bold> a<b", "/srv/<path>/x <color> <b <bold> a<b"},
        {"имя\x1b[2Jконец\t!", "имя?[2Jконец?!"},
        // Outside text keeps what looks like tags; the template around it does not.
        {TMarkup::Format("Каталог (<color=clGrayText>«%s»</color>) <b>не пустой</b>.", {"/srv/<b>x</b>"}),
         "Каталог («/srv/<b>x</b>») не пустой."},
        {TMarkup::Format("Пользователь <u>%s</u>", {"<color=clRed>Иван</color>\r\nПетров"}),
         "Пользователь <color=clRed>Иван</color> Петров"},
        {TMarkup::Format("<colo%s", {"r=clRed>x</color>"}), "<color=clRed>x</color>"},
    };
    for (const auto& [markup, plain] : cases)
        EXPECT_EQ(PlainText(markup), plain) << markup.Joined();
}

TEST(ConsoleTest, OffATerminalEveryPhaseIsOneLineAndNothingIsRewritten)
{
    std::ostringstream out;
    {
        TConsole console(out, false);
        TConsoleObserver observer(console, {});
        observer.PhaseStarted("Извлечение файлов:");
        observer.ExtractionProgress("Извлекаю common\\a: 50%", 10);
        observer.StepStarted("Создаю Profiles\\Profiles.map");
        console.Message("Ошибка: ", "<b>Плохо</b>\rочень");
        observer.PhaseStarted("Регистрация пользователя");
        EXPECT_FALSE(observer.CancelRequested());
    }
    EXPECT_EQ(out.str(), "Извлечение файлов:\nОшибка: Плохо очень\nРегистрация пользователя\n");
}

TEST(ConsoleTest, OnATerminalTheStatusLineIsRewrittenAndMakesWayForMessages)
{
    std::ostringstream out;
    bool cancel = false;
    {
        TConsole console(out, true);
        TConsoleObserver observer(console, [&cancel] { return cancel; });
        observer.PhaseStarted("Фаза:");
        observer.ExtractionProgress("Извлекаю длинное имя: 50%", 7);
        observer.ExtractionProgress("Извлекаю длинное имя: 50%", 7);  // unchanged: not drawn again
        observer.ExtractionProgress("Извлекаю x: 0%", 9);
        console.Message("Предупреждение: ", "Внимание");
        observer.StepStarted(std::string(100, 'x'));
        cancel = true;
        EXPECT_TRUE(observer.CancelRequested());
    }
    const std::string first = "[0%] Фаза:";
    const std::string second = "[7%] Фаза: Извлекаю длинное имя: 50%";
    const std::string third = "[9%] Фаза: Извлекаю x: 0%";
    const std::string fourth = "[9%] Фаза: " + std::string(65, 'x') + "...";
    EXPECT_EQ(out.str(),
              "\r" + first +                                              // the phase
              "\r" + second +                                             // a longer line covers the shorter
              "\r" + third + std::string(11, ' ') + "\r" + third +         // a shorter one wipes the rest
              "\r" + std::string(25, ' ') + "\r" + "Предупреждение: Внимание\n" +  // the message gets a clean line
              "\r" + third +                                              // and the status comes back below it
              "\r" + fourth +                                             // cut to the terminal's width
              "\r" + std::string(79, ' ') + "\r");                        // wiped at the end
}

} // namespace
} // namespace norva
