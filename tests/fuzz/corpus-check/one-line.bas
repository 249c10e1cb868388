Attribute VB_Name = "m"
'@desc M.
Option Explicit

'@desc Clears.
'@param a The a
Public Sub Clear(a): End Sub
'@desc Adds.
'@param a First
'@param a Again
Public Sub Add(a)
End Sub
'@author Jo
Public Sub A()
End Sub
