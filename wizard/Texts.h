#pragma once

#include <string_view>

/// Every text the window shows or asks with, exactly as the product writes it. Product texts that are
/// supplied as files (the agreement, the default-account lines) are in ProductTexts.h.
namespace keplo::wizard::texts {

// Start-up.
inline constexpr std::string_view kAlreadyRunning = "برنامه نصب کپلو، پیش از این اجرا شده است";
// The refusal names the menu entry in English because the system shows it in English.
inline constexpr std::string_view kRunAsAdministrator =
    "لطفا برنامه را با سطح دسترسی مدیریت اجرا نمایید - Run as administrator\r\r"
    "را انتخاب نمایید Run as administrator بر روی فایل کلیک راست کرده و گزینه ی";
// Both yeh letters are the Arabic yeh (U+064A), as the product has always shown it.
inline constexpr std::string_view kPackMissing = "فايل اطلاعات پيدا نشد";
inline constexpr std::string_view kWindowCaption = "Form35";
inline constexpr std::string_view kTitle = "سیستم یکپارچه مالی کپلو - نسخه نصاب 10";

// Welcome page.
inline constexpr std::string_view kProductName = "نرم افزار حسابداری کپلو";
inline constexpr std::string_view kWelcome = "خوش آمدید";
inline constexpr std::string_view kContinue = "ادامه نصب";
inline constexpr std::string_view kCancel = "انصراف";

// Agreement page.
inline constexpr std::string_view kAgreementHeading = "قرارداد نرم افزار";
inline constexpr std::string_view kBack = "< صفحه قبل";
inline constexpr std::string_view kAccept = "قبول دارم و ادامه >";

// Options page.
inline constexpr std::string_view kPathAdvice =
    "برای نصب نرم افزار با داده های قبلی، لطفا مسیر نصب شده پیشین را انتخاب نمایید، حتی الامکان از درایو های سی "
    "و فلش مموری و هارد اکسترنال جهت نصب استفاده نکنید";
inline constexpr std::string_view kChooseFolder = " ... انتخاب مسیر";
inline constexpr std::string_view kPathPrompt = "مسیر نصب نرم افزار";
inline constexpr std::string_view kPreviousInstall = "مسیر نصب قبلی یافت شد";
inline constexpr std::string_view kModeExpress = "نصب خودکار - بدون نیاز به دانلود";
inline constexpr std::string_view kModeAuto = "نصب خودکار - نیاز به دانلود";
inline constexpr std::string_view kModeManual = "نصب دستی";
inline constexpr std::string_view kLoadServers = "بارگذاری";
inline constexpr std::string_view kAutoDescription =
    "در این حالت از نصب، نرم افزار پایگاه داده اس کیو ال سرور به حجم دو و نیم گیگابایت بر روی سیستم شما دانلود "
    "شده و بصورت خودکار نصب خواهد شد، با توجه به سرعت اینترنت، این عملیات ممکن است زمانبر باشد";
inline constexpr std::string_view kManualDescription = "لطفا فقط پایگاه داده نسخه 2008 به بالا را انتخاب نمایید";
inline constexpr std::string_view kExpressDescription =
    "در این حالت از نصب، نرم افزار پایگاه داده اس کیو ال سرور به بصورت خودکار بر روی سیتم شما نصب خواهد شد";
inline constexpr std::string_view kInstall = "نصب >";
inline constexpr std::string_view kChooseFolderPrompt = "مسیر نصب را انتخاب نمایید";
inline constexpr std::string_view kEnglishFoldersOnly = "لطفا فقط از پوشه هایی با نام انگلیسی استفاده نمایید";
// The disk-space line's pieces; each carries its own blanks.
inline constexpr std::string_view kDiskFree = "فضای خالی درایو: ";
inline constexpr std::string_view kDiskTotal = "کل فضای درایو: ";
inline constexpr std::string_view kDiskRequired = "فضای مورد نیاز: ";
inline constexpr std::string_view kMegabytesSeparator = " مگابایت / ";
inline constexpr std::string_view kMegabytes = " مگابایت";

// The install button's checks.
inline constexpr std::string_view kFolderMissing = "مسیر انتخابی وجود ندارد";
inline constexpr std::string_view kPackFileMissing = "فایل نصبی کپلو وجود ندارد";
inline constexpr std::string_view kNeed4Gigabytes = "حداقل 4 گیگابایت فضای خالی جهت نصب نیاز است";
inline constexpr std::string_view kNeed400Megabytes = "حداقل 400 مگابایت فضای خالی جهت نصب نیاز است";
inline constexpr std::string_view kNoServer = "لطفا اس کیو ال سرور مورد نظر را جهت نصب انتخاب نمایید";
inline constexpr std::string_view kDownloadQuestion = "آیا مایل به ادامه و دانلود پایگاه داده می باشید؟";

// The checks before anything is written (automatic modes). The sector-size message ends with the
// command that makes the drive report 4 KB sectors to the engine, which needs a restart.
inline constexpr std::string_view kSectorSizeIntro = "اندازه سکتور فیزیکی درایو ";
inline constexpr std::string_view kSectorSizeIs = " برابر ";
inline constexpr std::string_view kSectorSizeRefusal =
    " بایت است و پایگاه داده اس کیو ال سرور روی درایوی با سکتور بزرگتر از 4096 بایت نصب نمی شود.\r\r"
    "راه حل: خط فرمان را با سطح دسترسی مدیریت باز کرده، دستور زیر را اجرا نمایید، سیستم را راه اندازی مجدد کرده "
    "و سپس نصب را دوباره اجرا نمایید:\r";
inline constexpr std::string_view kSectorSizeRemedy =
    "REG ADD \"HKLM\\SYSTEM\\CurrentControlSet\\Services\\stornvme\\Parameters\\Device\" /v "
    "\"ForcedPhysicalSectorSizeInBytes\" /t REG_MULTI_SZ /d \"* 4095\" /f";
inline constexpr std::string_view kRestartPending =
    "سیستم منتظر راه اندازی مجدد است و نصب پایگاه داده پیش از آن با خطا مواجه می شود. پیشنهاد می شود ابتدا سیستم را "
    "راه اندازی مجدد نمایید.\r\rآیا مایل به ادامه نصب می باشید؟";
inline constexpr std::string_view kTempSpaceIntro = "فضای خالی پوشه موقت ";
inline constexpr std::string_view kTempSpaceRefusal = " کافی نیست. حداقل فضای خالی مورد نیاز: ";

// Installing, finish and download pages.
inline constexpr std::string_view kInstalling = "در حال نصب برنامه، لطفا تا پایان یافتن مراحل منتظر بمانید";
inline constexpr std::string_view kInstalled = "نصب با موفقیت انجام شد";
inline constexpr std::string_view kClose = "بستن";
inline constexpr std::string_view kDownloading = "در حال دانلود پایگاه داده، لطفا تا پایان یافتن مراحل منتظر بمانید";
inline constexpr std::string_view kStart = "شروع";
inline constexpr std::string_view kConnectionError = "خطای ارتباط به سرور";

// The question before an installation over programs that still run from the application folder; the
// programs' names go between the two lines.
inline constexpr std::string_view kProgramsRunning = "برنامه های زیر از پوشه نصب کپلو در حال اجرا هستند:";
inline constexpr std::string_view kClosePrograms = "لطفا آن ها را ببندید و دوباره تلاش کنید";

// The remover's pages: the question, what stays, and how the removal ended. The folder follows kDataStays
// on a line of its own.
inline constexpr std::string_view kRemoveHeading = "حذف سیستم یکپارچه مالی کپلو";
inline constexpr std::string_view kRemoveQuestion = "آیا مایل به حذف نرم افزار حسابداری کپلو از این رایانه می باشید؟";
inline constexpr std::string_view kDataStays =
    "اطلاعات شما حذف نمی شود: پوشه Data (پایگاه های داده و فایل های لاگ آن ها) و فایل ConStr.ini در این مسیر باقی "
    "می مانند:";
inline constexpr std::string_view kEngineStays =
    "موتور پایگاه داده اس کیو ال سرور و پایگاه های داده کپلو نصب شده باقی می مانند و از آن جدا نمی شوند";
inline constexpr std::string_view kRemove = "حذف";
inline constexpr std::string_view kRemoving = "در حال حذف نرم افزار، لطفا منتظر بمانید";
inline constexpr std::string_view kRemoved = "حذف نرم افزار با موفقیت انجام شد";
inline constexpr std::string_view kRemoveIncomplete = "برخی از فایل ها حذف نشدند، جزئیات در فایل گزارش:";
inline constexpr std::string_view kNothingInstalled = "فهرست فایل های نصب شده کپلو در این پوشه پیدا نشد، چیزی حذف نشد";
inline constexpr std::string_view kRemoveStopped = "حذف نرم افزار انجام نشد، چیزی حذف نشد";

// Box titles.
inline constexpr std::string_view kErrorTitle = "Error";
inline constexpr std::string_view kWarningTitle = "Warning";
inline constexpr std::string_view kInformationTitle = "Information";
inline constexpr std::string_view kConfirmTitle = "Confirm";
inline constexpr std::string_view kNotUiThread = "Messages must be shown in the main UI thread.";

// Toast defaults of the window definition.
inline constexpr std::string_view kToastDefault = "Toast";

}  // namespace keplo::wizard::texts
