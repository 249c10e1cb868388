Attribute VB_Name = "m"
'@desc Café's m.
'@since 1.0
'@usage x
Option Explicit

' @desc Le café's 'prix'.
'@Return: x's
'@PARAM a it's
'@Desc's
Public Function P(a)
End Function
