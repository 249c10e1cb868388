VERSION varName = vData
End Property

ub Clear()
'@deme(ByVal vData As String)
    mvarName = vData
End Property

Public Sub Clear(
Public Property Let ParameterName(ByVal vData As String)
    mvarName = vData
End Property

Public Sub Clea{()
'@deme(ByVal vData As String)
    mvarName = vData
End Property

Public Sub Clear()
'@desc For!ets the name.
' vData
End PropEnd Property

Public Sub Clear()
'@desc For!ets the name.
'@example oParam.Clear
    mvarName = ""
End Sub
