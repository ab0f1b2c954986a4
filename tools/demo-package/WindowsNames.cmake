# Copies the demonstration's _setup.ini (Windows-1251) with the product's
# program named as Windows names programs: "%UserPath%Bin\ZetBuh" becomes
# "%UserPath%Bin\ZetBuh.exe" wherever it names the program (the link file
# Bin\ZetBuh.cmn has no %UserPath% in front and stays). The uninstall command
# names setup-remove.exe; a build without the window toolkit has no remover,
# and there (REMOVER off) the command goes.
#   cmake -DINPUT=... -DOUTPUT=... -DREMOVER=ON|OFF -P WindowsNames.cmake
file(READ ${INPUT} text HEX)
string(HEX "%UserPath%Bin\\ZetBuh" program)
string(HEX "%UserPath%Bin\\ZetBuh.exe" windowsProgram)
string(REPLACE "${program}" "${windowsProgram}" text "${text}")
string(HEX "UninstallCommand=\"%UserPath%Bin\\setup-remove\"\r\n" removal)
if(REMOVER)
  string(HEX "UninstallCommand=\"%UserPath%Bin\\setup-remove.exe\"\r\n" windowsRemoval)
else()
  set(windowsRemoval "")
endif()
string(REPLACE "${removal}" "${windowsRemoval}" text "${text}")
# Undo a doubled extension, should the source already name the .exe.
string(HEX "%UserPath%Bin\\ZetBuh.exe.exe" doubled)
string(REPLACE "${doubled}" "${windowsProgram}" text "${text}")
# Written back byte for byte.
string(LENGTH "${text}" length)
math(EXPR last "${length} / 2 - 1")
set(bytes "")
foreach(i RANGE 0 ${last})
  math(EXPR at "${i} * 2")
  string(SUBSTRING "${text}" ${at} 2 pair)
  math(EXPR value "0x${pair}")
  string(ASCII ${value} character)
  string(APPEND bytes "${character}")
endforeach()
file(WRITE ${OUTPUT} "${bytes}")
