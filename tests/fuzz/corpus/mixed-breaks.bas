Option Explicit
'@desc Mixedbreaks
 and a lone CR
Public Function F() _
