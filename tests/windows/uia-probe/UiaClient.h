#pragma once

// The UI Automation client calls the probe makes: the node functions of
// uiautomationcore.dll (the documented flat client API that IUIAutomation is
// built on). Wine 8 answers these but registers no CUIAutomation class (its
// DllGetClassObject is a stub: CoCreateInstance gives REGDB_E_CLASSNOTREG),
// and MinGW-w64 10 declares them only in part, and has no import library for
// them; so
// the types are declared here as documented and the functions are looked up
// in the DLL when the probe starts.

#include <windows.h>
#include <ole2.h>

namespace norva::uia {

// MinGW's uiautomationcoreapi.h does not compile as C++ (a parameter named
// "new"), so the handle type is declared here too.
struct TUiaNodeData;
using HUIANODE = TUiaNodeData*;
using PROPERTYID = int;
using CONTROLTYPEID = int;

// Values documented for UIAutomationCore.h / UIAutomationClient.h.
inline constexpr PROPERTYID kNameProperty = 30005;
inline constexpr PROPERTYID kControlTypeProperty = 30003;
inline constexpr CONTROLTYPEID kFirstControlType = 50000;   // UIA_ButtonControlTypeId

enum class ENavigateDirection : int { Parent = 0, NextSibling = 1, PreviousSibling = 2, FirstChild = 3, LastChild = 4 };
enum class EConditionType : int { True = 0, False = 1, Property = 2, And = 3, Or = 4, Not = 5 };
enum class ETreeScope : int { Element = 1, Children = 2, Descendants = 4 };
enum class EAutomationElementMode : int { None = 0, Full = 1 };

struct TUiaCondition {
    EConditionType ConditionType;
};

struct TUiaCacheRequest {
    TUiaCondition* ViewCondition;
    ETreeScope Scope;
    PROPERTYID* Properties;
    int PropertyCount;
    int* Patterns;
    int PatternCount;
    EAutomationElementMode ElementMode;
};

// The functions, each null when the DLL lacks it.
struct TUiaApi {
    HRESULT(WINAPI* NodeFromHandle)(HWND, HUIANODE*) = nullptr;
    HRESULT(WINAPI* GetPropertyValue)(HUIANODE, PROPERTYID, VARIANT*) = nullptr;
    HRESULT(WINAPI* Navigate)(HUIANODE, ENavigateDirection, TUiaCondition*, TUiaCacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
    HRESULT(WINAPI* NodeFromVariant)(VARIANT*, HUIANODE*) = nullptr;
    BOOL(WINAPI* NodeRelease)(HUIANODE) = nullptr;

    // Loads uiautomationcore.dll (kept loaded until the process ends); true
    // when it has every function above.
    bool Load()
    {
        HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
        if (!dll) return false;
        Find(dll, "UiaNodeFromHandle", NodeFromHandle);
        Find(dll, "UiaGetPropertyValue", GetPropertyValue);
        Find(dll, "UiaNavigate", Navigate);
        Find(dll, "UiaHUiaNodeFromVariant", NodeFromVariant);
        Find(dll, "UiaNodeRelease", NodeRelease);
        return NodeFromHandle && GetPropertyValue && Navigate && NodeFromVariant && NodeRelease;
    }

private:
    template <class TFunction>
    static void Find(HMODULE dll, const char* name, TFunction& function)
    {
        function = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    }
};

} // namespace norva::uia
